#pragma once

// What the sale, account and register tests add to the shared test data: the cart lines
// and packaging rows a sale screen hands over, one-value reads, and a second
// workstation's connection.

#include "models/ventes/ligne_vente.h"
#include "models/ventes/vente_emballage.h"
#include "services/base/connexion.h"

#include <QString>
#include <QVariant>
#include <memory>

class CaisseService;

namespace DonneesComptoir {

// A cart line and a packaging row as the sale screens hand them over; the line's product
// has its packaging as stored when the line is made (as the screen read it).
LigneVente ligneVente(int produitId, const QString &nom, double quantite, double prix);
VenteEmballage emballageVendu(int emballageId, double livree, double rendue);

// The value of a one-column statement's first row (null when no row).
QVariant valeur(const QString &sql, const QVariantMap &valeurs = {});
double reel(const QString &sql, const QVariantMap &valeurs = {});
int compter(const QString &table);

// The register's closing as the closing screen stores it, nothing counted (the gaps are
// stored); answers its id. Stops the test program when it is refused.
int fermerCaisse(CaisseService &caisse, int caisseId, const QString &nom);

// Another workstation: its own open connection to the test database.
std::unique_ptr<Connexion> autrePoste();

} // namespace DonneesComptoir
