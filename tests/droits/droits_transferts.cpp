// The writes of this area in the rights test.
#include "droits/cas_droits.h"
#include "services/acces/codes_acces.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/transferts/transfert_service.h"
#include "support/donnees_test.h"
#include "support/test_database.h"

using namespace Qt::StringLiterals;

namespace {

// Answers the query result so that callers can read lastInsertId.
QueryResult sql(const QString &texte, const QVariantMap &valeurs = {}) {
    return TestDatabase::service().query(texte, valeurs);
}

// Inserts the depot and mirrors only its id and name into the Depot value; every other field stays
// default.
Depot depot() {
    Depot d;
    d.id = static_cast<int>(sql(u"INSERT INTO depots (nom) VALUES ('Dépôt Nord')"_s).lastInsertId);
    d.nom = u"Dépôt Nord"_s;
    return d;
}

// A product with 10 in stock, or a packaging type with 10 empties in the shop.
ArticleTransfert article(const QString &nature) {
    // Only the nature "produits" gives a product. Any other text gives a packaging type plus a
    // stock row holding 10 empties in qte_magasin.
    ArticleTransfert a;
    a.nom = u"Castel"_s;
    if (nature == u"produits"_s) {
        a.id = DonneesTest::produit({.nom = a.nom, .stock = 10});
        return a;
    }
    a.id = DonneesTest::emballage({.nom = a.nom});
    sql(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:e, 10)"_s,
        {{u"e"_s, a.id}});
    return a;
}

SaisieTransfert saisie(const QString &sens, const QString &nature, const Depot &d,
                       const ArticleTransfert &a) {
    // Dated today, numbered TP-000001, with empty text and a single line moving 2 of the article,
    // fewer than the 10 the fixture provides.
    return {sens, nature, d, QDate::currentDate(), u"TP-000001"_s, QString(), {{a, 2}}};
}

const QStringList kNotes{u"SELECT * FROM transferts"_s, u"SELECT * FROM transfert_lignes"_s,
                         u"SELECT id, stock_actuel FROM tarifs"_s,
                         u"SELECT * FROM mouvements_stock"_s, u"SELECT * FROM stock_emballages"_s};

const QStringList kDepots{u"SELECT * FROM depots"_s};

CasDroit note(const QString &nom, int droit, const QString &sens, const QString &nature) {
    // Setup builds the depot and the article for the given nature before the write. The write
    // calls enregistrer and counts success as a transfer being returned, taking the message from
    // the result.
    return {nom, droit,
            [sens, nature] {
                const SaisieTransfert s = saisie(sens, nature, depot(), article(nature));
                return Ecriture([s](Services &services) {
                    const EnregistrementTransfert r = services.transferts().enregistrer(s);
                    return Ecrit{r.transfert.has_value(), r.message};
                });
            },
            kNotes};
}

// A note already recorded by a user holding every right, then cancelled.
CasDroit annulation(const QString &nom, int droit, const QString &sens) {
    // The note and its line are written straight through SQL, so no transfer right is needed to
    // create them. They always use nature "produits", number 1, and a line of 2 units.
    return {nom, droit,
            [sens] {
                const Depot d = depot();
                const ArticleTransfert a = article(u"produits"_s);
                const int id =
                    static_cast<int>(sql(u"INSERT INTO transferts (sens, nature, numero, depot_id) "
                                         "VALUES (:s, 'produits', 1, :d)"_s,
                                         {{u"s"_s, sens}, {u"d"_s, d.id}})
                                         .lastInsertId);
                sql(u"INSERT INTO transfert_lignes (transfert_id, boisson_id, designation_cache, "
                    "quantite) VALUES (:t, :p, 'Castel', 2)"_s,
                    {{u"t"_s, id}, {u"p"_s, a.id}});
                // Cancellation passes only the result to ecrit, with no separate failure message.
                return Ecriture([id](Services &s) { return ecrit(s.transferts().annuler(id)); });
            },
            kNotes};
}

} // namespace

QList<CasDroit> casDroitsTransferts() {
    return {
        {u"new depot"_s, SousDroit::TransfertsCreerDepot,
         [] {
             // No setup rows: the new depot carries only the name "Cave Sud", and an empty loaded
             // record goes with it.
             return Ecriture([](Services &s) {
                 Depot d;
                 d.nom = u"Cave Sud"_s;
                 return ecrit(s.transferts().enregistrerDepot({}, d));
             });
         },
         kDepots},
        {u"depot edit"_s, SousDroit::TransfertsModifierDepot,
         [] {
             // The stored depot is kept as the before-state, and the copy adds only the city
             // Parakou.
             const Depot charge = depot();
             Depot d = charge;
             d.ville = u"Parakou"_s;
             return Ecriture([charge, d](Services &s) {
                 return ecrit(s.transferts().enregistrerDepot(charge, d));
             });
         },
         kDepots},
        {u"depot deactivation"_s, SousDroit::TransfertsActiverDepot,
         [] {
             // Setup creates an active depot; the write switches it off by id.
             const int id = depot().id;
             return Ecriture(
                 [id](Services &s) { return ecrit(s.transferts().setDepotActif(id, false)); });
         },
         kDepots},
        note(u"products sent"_s, SousDroit::TransfertsProduits, u"envoi"_s, u"produits"_s),
        note(u"empties sent"_s, SousDroit::TransfertsEmballages, u"envoi"_s, u"emballages"_s),
        note(u"products received"_s, SousDroit::TransfertsReceptionProduits, u"reception"_s,
             u"produits"_s),
        note(u"empties received"_s, SousDroit::TransfertsReceptionEmballages, u"reception"_s,
             u"emballages"_s),
        annulation(u"sent note cancellation"_s, SousDroit::TransfertsAnnulerTransfert, u"envoi"_s),
        annulation(u"received note cancellation"_s, SousDroit::TransfertsAnnulerReception,
                   u"reception"_s),
    };
}
