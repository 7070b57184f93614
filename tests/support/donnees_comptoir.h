#pragma once

// Rows that the sale, account and register tests build on, written straight to the test
// database, and a second workstation's connection.

#include "models/ligne_vente.h"
#include "models/vente_emballage.h"
#include "services/connexion.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace DonneesComptoir {

int utilisateur(const QString &nom, const QString &role = QStringLiteral("caissier"));
int caisse(const QString &nom);
int emballage(const QString &nom, double valeur = 0.0);
int produit(const QString &nom, double stock = 0.0, std::optional<int> emballageId = {});
int client(const QString &nom, double solde = 0.0, double consigne = 0.0);
int affinite(const QString &nom, double solde = 0.0, double consigne = 0.0);

// A cart line and a packaging row as the sale screens hand them over.
LigneVente ligneVente(int produitId, const QString &nom, double quantite, double prix);
VenteEmballage emballageVendu(int emballageId, double livree, double rendue);

// The value of a one-column statement's first row (null when no row).
QVariant valeur(const QString &sql, const QVariantMap &valeurs = {});
double reel(const QString &sql, const QVariantMap &valeurs = {});
int compter(const QString &table);

// Another workstation: its own open connection to the test database.
std::unique_ptr<Connexion> autrePoste();

} // namespace DonneesComptoir
