#pragma once

#include "models/fournisseurs/stock_appro.h"
#include "models/stock/stock_produit.h"

#include <QList>
#include <QString>
#include <optional>

// The rows the tests start from, written straight into the test database. Each record
// holds the defaults most tests want; a test names only what matters to it:
//     DonneesTest::produit({.nom = u"Castel"_s, .stock = 10})

struct ProduitTest {
    QString nom = QStringLiteral("Produit");
    // None stores NULL ("Sans catégorie" in the drinks flow).
    std::optional<QString> categorie = QStringLiteral("biere");
    // None stores NULL (read as "unité").
    std::optional<QString> unite{};
    double stock = 0;
    double stockMinimum = 0;
    double prixAchat = 0;
    double pvStandard = 0;
    std::optional<int> emballageId{};
    bool actif = true;
};

struct EmballageTest {
    QString nom = QStringLiteral("Casier");
    // "emballage" or "palette".
    QString type = QStringLiteral("emballage");
    double valeur = 0;
    bool actif = true;
    bool livrable = true;
};

struct UtilisateurTest {
    // Empty: a unique one is made up.
    QString login{};
    QString nom = QStringLiteral("Test");
    QString prenom{};
    QString role = QStringLiteral("caissier");
    // Stored as given: a bcrypt hash when the test signs in.
    QString hashMotDePasse = QStringLiteral("x");
    // The JSON list; none stores NULL (the role's defaults).
    std::optional<QString> permissions{};
    std::optional<int> caisseId{};
    bool actif = true;
    // A first password handed out by the set-up: to be changed at the first sign-in.
    bool changementMdpRequis = false;
};

struct CaisseTest {
    QString nom = QStringLiteral("Caisse 1");
    bool actif = true;
};

struct FournisseurTest {
    QString nom = QStringLiteral("Brasseries");
    double solde = 0;
    bool actif = true;
};

// An account customer (clients) or a partner account (clients_affinite).
struct CompteTest {
    QString nom = QStringLiteral("Client");
    double solde = 0;
    double consigne = 0;
};

// One line of a stored sale: its amount is quantity × price.
struct LigneVenteTest {
    int produitId = 0;
    double quantite = 0;
    double prix = 0;
};

namespace DonneesTest {
// Each answers the new row's id.
int produit(const ProduitTest &produit = {});
int emballage(const EmballageTest &emballage = {});
int utilisateur(const UtilisateurTest &utilisateur = {});
int caisse(const CaisseTest &caisse = {});
int fournisseur(const FournisseurTest &fournisseur = {});
int client(const CompteTest &client = {});
int affinite(const CompteTest &affinite = {});
// A sale (folios) made at `quand` ("yyyy-MM-dd HH:mm:ss") with its lines.
int vente(const QString &quand, const QList<LigneVenteTest> &lignes,
          const QString &statut = QStringLiteral("ferme"));

// A product as the stock page loads it into its edit form; one never stored (or removed)
// reads as an empty product of that id.
StockProduit produitCharge(int id);
// A supply order as the supplier page loads it (its lines and the amount paid on it) for a
// change; one never stored reads as an empty order of that id.
StockAppro commandeChargee(int id);
} // namespace DonneesTest
