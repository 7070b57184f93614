/*
 * Sets up a register with a signed-in administrator, a crate, a bottled product, a customer, a
 * partner and a bank, then records one till row of a chosen kind through the program's services.
 * The row's id is read back from the kind's table. comptoir must run first: enregistrer uses its
 * ids and the session it opens on `auth`.
 */
#include "lignes_de_caisse.h"

#include "models/caisse/versement_bancaire.h"
#include "services/base/database_service.h"
#include "services/caisse/depenses_service.h"
#include "services/caisse/versement_bancaire_service.h"
#include "services/comptes/versement_affinite_service.h"
#include "services/comptes/versement_client_service.h"
#include "services/ventes/retour_boisson_service.h"
#include "services/ventes/vente_emballage_service.h"
#include "services/ventes/vente_service.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace DonneesComptoir;

namespace LignesDeCaisse {

namespace {

DatabaseService &db() {
    return TestDatabase::service();
}

} // namespace

// The register is made before the session, whose caisseId points at it, and the crate before
// Castel, which refers to it as its emballageId.
Comptoir comptoir(AuthService &auth, const NomsComptoir &noms) {
    Comptoir m;
    m.caisse = DonneesTest::caisse({.nom = noms.caisse});
    SessionTest::ouvrir(
        auth, {.nom = u"Diallo"_s, .prenom = u"Awa"_s, .role = u"admin"_s, .caisseId = m.caisse});
    m.casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1000});
    m.castel = DonneesTest::produit({.nom = u"Castel"_s, .stock = 100, .emballageId = m.casier});
    // The crate's stock row is inserted by hand: 10 under qte_magasin and 0 under qte_affinite.
    db().query(u"INSERT INTO stock_emballages (emballage_id, qte_magasin, qte_affinite) "
               "VALUES (:e, 10, 0)"_s,
               {{u"e"_s, m.casier}});
    m.client = DonneesTest::client({.nom = noms.client, .solde = 10000});
    m.partenaire = DonneesTest::affinite({.nom = noms.partenaire, .solde = 10000});
    // The bank id is the id of the row just inserted.
    m.banque = static_cast<int>(
        db().query(u"INSERT INTO banques (nom, actif) VALUES ('Banque du Sahel', 1)"_s)
            .lastInsertId);
    return m;
}

// Each name must match the table the matching service writes to, since enregistrer takes the
// largest id found there. The empty name at the end is reached only for a value outside the enum.
QString table(Quoi quoi) {
    switch (quoi) {
    case Quoi::VersementClient:
        return u"versements_client"_s;
    case Quoi::VersementPartenaire:
        return u"versements_affinite"_s;
    case Quoi::Vente:
        return u"folios"_s;
    case Quoi::VenteEmballages:
        return u"ventes_emballages"_s;
    case Quoi::Retour:
        return u"retour_boisson"_s;
    case Quoi::Depense:
        return u"depenses"_s;
    case Quoi::VersementBancaire:
        return u"versements_bancaires"_s;
    }
    return {};
}

int enregistrer(AuthService &auth, const Comptoir &m, Quoi quoi) {
    bool ok = false;
    switch (quoi) {
    case Quoi::VersementClient:
    case Quoi::VersementPartenaire: {
        // Customer and partner payments share one NouveauVersement and differ only in the account
        // and the service: 5000, all of it in cash.
        const bool client = quoi == Quoi::VersementClient;
        NouveauVersement v;
        v.compteId = client ? m.client : m.partenaire;
        v.montant = 5000;
        v.especes = 5000;
        ok = client ? VersementClientService(db(), auth).saveVersement(v).success
                    : VersementAffiniteService(db(), auth).saveVersement(v).success;
        break;
    }
    case Quoi::Vente: {
        NouvelleVente v;
        v.caisseId = m.caisse;
        // 3 Castel at 1000 make the 3000 paid in full in cash, with the 3 crates delivered and
        // returned.
        v.lignes = {ligneVente(m.castel, u"Castel"_s, 3, 1000)};
        v.emballages = {emballageVendu(m.casier, 3, 3)};
        v.montantPaye = 3000;
        v.montantEspeces = 3000;
        ok = VenteService(db(), auth).saveVente(v).has_value();
        break;
    }
    case Quoi::VenteEmballages: {
        NouvelleVenteEmballage v;
        v.clientNom = u"Passant"_s;
        // 2 crates at 1000 make the 2000 paid.
        v.lignes = {{m.casier, u"Casier"_s, 1000, 2}};
        v.montantPaye = 2000;
        ok = VenteEmballageService(db(), auth).saveVente(v).has_value();
        break;
    }
    case Quoi::Retour: {
        NouveauRetour r;
        r.jour = QDate::currentDate();
        // 2 units at 1000 make the 2000 refunded in cash.
        r.lignes = {{DonneesTest::produitCharge(m.castel), 2, 1000}};
        r.montantEspeces = 2000;
        ok = RetourBoissonService(db(), auth).saveRetour(r);
        break;
    }
    case Quoi::Depense:
        // The expense is given as an aggregate in field order: today, 2500 in cash from the
        // register.
        ok = DepensesService(db(), auth)
                 .saveDepense({QDate::currentDate(),
                               u"Carburant"_s,
                               u"Transport"_s,
                               {},
                               u"caisse"_s,
                               2500,
                               u"especes"_s,
                               {}})
                 .success;
        break;
    case Quoi::VersementBancaire:
        // A deposit of 4000 in cash at the bank made by comptoir, with its optional field left
        // unset.
        ok = VersementBancaireService(db(), auth)
                 .saveVersement(
                     {QDate::currentDate(), m.banque, std::nullopt, 4000, u"especes"_s, {}, {}})
                 .success;
        break;
    }
    // qFatal ends the whole test program, so no test goes on without the row it asked for.
    if (!ok)
        qFatal("ligne de caisse non enregistrée");
    // The new row is taken to be the one with the largest id in its table. This holds only while
    // ids grow and nothing else inserts there in between.
    return static_cast<int>(reel(u"SELECT MAX(id) FROM "_s + table(quoi)));
}

} // namespace LignesDeCaisse
