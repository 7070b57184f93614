// A write that cannot be carried out says why, in French, and leaves nothing written: with the
// database server out of reach the sales, the packaging sale, the drink return, the direct
// order and the cancellations say so; an order, a return or a payment refused names what is
// wrong. The workstation's own connection is sent where nothing listens, as when the server
// stops; every other public write of every service is tried the same way. A connection lost in
// the middle of a write is a server out of reach too; a table gone from the base is named.
#include "droits/cas_droits.h"
#include "models/stock/stock_produit.h"
#include "services/acces/auth_service.h"
#include "services/acces/permissions.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/comptes/versement_client_service.h"
#include "services/fournisseurs/appro_service.h"
#include "services/ventes/historique_retour_service.h"
#include "services/ventes/historique_vente_service.h"
#include "services/ventes/retour_boisson_service.h"
#include "services/ventes/vente_emballage_service.h"
#include "services/ventes/vente_service.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/empreinte_test.h"
#include "support/etat_base.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The exact reason every unreachable-server case and every connection lost mid-statement must
// answer.
const QString kInjoignable = u"Serveur de base de données injoignable : rien n'a été enregistré."_s;

// The test's own connection, never cut: the data are prepared and the fingerprints read through it
// while the workstation's connection is away.
DatabaseService &db() {
    return TestDatabase::service();
}

// Returns the new row's auto-increment id narrowed to int; for tables without one, the value is
// ignored by the callers.
int inserer(const QString &sql, const QVariantMap &valeurs = {}) {
    return static_cast<int>(db().query(sql, valeurs).lastInsertId);
}

// Every code of the catalogue, but `sauf`.
QString listeDroits(std::optional<int> sauf = std::nullopt) {
    QJsonArray codes;
    for (const int c : Permissions::listeComplete())
        if (!sauf || c != *sauf)
            codes.append(c);
    return QString::fromUtf8(QJsonDocument(codes).toJson(QJsonDocument::Compact));
}

// The rows every case starts from, read while the server answers.
struct Monde {
    int caisse = 0;
    int casier = 0;
    // The whole stored tariff row, so that cases can pass it wherever a StockProduit is expected.
    StockProduit castel;
    int client = 0;
    int fournisseur = 0;
    // Two orders in different states, so that the refusals can tell an unknown order from one not
    // yet received.
    int commandeRecue = 0;
    int commandeEnAttente = 0;
    int vente = 0;
    int venteEmballages = 0;
    // Two returns, one active and one already cancelled, for the return-cancellation refusals.
    int retour = 0;
    int retourAnnule = 0;
};

// An order of 4 crates of the product from the supplier, in the given state.
int commande(const Monde &m, const QString &statut) {
    // The total of 400 is 4 crates at 100.
    const int id = inserer(u"INSERT INTO approvisionnements (fournisseur_id, statut, "
                           "montant_total) VALUES (:f, :s, 400)"_s,
                           {{u"f"_s, m.fournisseur}, {u"s"_s, statut}});
    // qte_recue is 4 only for a received order and 0 for any other status.
    inserer(u"INSERT INTO lignes_approvisionnement (appro_id, boisson_id, quantite, qte_recue, "
            "prix_unitaire, montant) VALUES (:a, :p, 4, :r, 100, 400)"_s,
            {{u"a"_s, id}, {u"p"_s, m.castel.id}, {u"r"_s, statut == u"recu"_s ? 4 : 0}});
    return id;
}

// A return of 2 of the product for 2000, in the given status.
int retour(const Monde &m, const QString &statut) {
    return inserer(u"INSERT INTO retour_boisson (client_id, boisson_id, quantite, montant, "
                   "statut) VALUES (:c, :b, 2, 2000, :s)"_s,
                   {{u"c"_s, m.client}, {u"b"_s, m.castel.id}, {u"s"_s, statut}});
}

// Everything the cases below could write.
const QStringList kTables{u"SELECT * FROM folios"_s,
                          u"SELECT * FROM folio_lignes"_s,
                          u"SELECT * FROM paiements"_s,
                          u"SELECT id, stock_actuel, prix_achat FROM tarifs"_s,
                          u"SELECT * FROM mouvements_stock"_s,
                          u"SELECT * FROM ventes_emballages"_s,
                          u"SELECT * FROM stock_emballages"_s,
                          u"SELECT * FROM retour_boisson"_s,
                          u"SELECT * FROM clients"_s,
                          u"SELECT * FROM clients_affinite"_s,
                          u"SELECT * FROM client_emballages"_s,
                          u"SELECT * FROM versements_client"_s,
                          u"SELECT * FROM approvisionnements"_s,
                          u"SELECT * FROM lignes_approvisionnement"_s,
                          u"SELECT * FROM fournisseurs"_s,
                          u"SELECT * FROM fournisseur_transactions"_s};

// One write on the workstation's services.
using Cas = std::function<Ecrit(Services &, const Monde &)>;

// One unit of the product at 1000, one crate, paid 1000 in cash.
Ecrit venteAuComptoir(Services &s, const Monde &m) {
    NouvelleVente v;
    v.lignes = {DonneesComptoir::ligneVente(m.castel.id, m.castel.nom, 1, 1000)};
    v.emballages = {DonneesComptoir::emballageVendu(m.casier, 1, 0)};
    v.montantPaye = 1000;
    v.montantEspeces = 1000;
    // ecrit pairs the service's answer with its last failure, which supplies the reason compared
    // in the rows.
    return ecrit(s.vente().saveVente(v), s.vente().dernierEchec());
}

// A passer-by buying one crate at 1000, paid in full.
Ecrit venteEmballages(Services &s, const Monde &m) {
    NouvelleVenteEmballage v;
    v.clientNom = u"Passant"_s;
    v.lignes = {{m.casier, u"Casier"_s, 1000, 1}};
    v.montantPaye = 1000;
    return ecrit(s.venteEmballage().saveVente(v), s.venteEmballage().dernierEchec());
}

// One unit of the product returned today, refunded 1000 in cash.
Ecrit retourBoissons(Services &s, const Monde &m) {
    NouveauRetour r;
    r.clientId = m.client;
    r.jour = QDate::currentDate();
    r.lignes = {{m.castel, 1, 1000}};
    r.montantEspeces = 1000;
    return ecrit(s.retourBoisson().saveRetour(r), s.retourBoisson().dernierEchec());
}

// A direct order dated today in ISO form: 3 units of the product at 100 from the supplier.
Ecrit commandeDirecte(Services &s, const Monde &m) {
    return ecrit(s.appro().enregistrerCommandeDirecte(QDate::currentDate().toString(Qt::ISODate),
                                                      {}, m.fournisseur, {{m.castel.id, 3, 100}},
                                                      100),
                 s.appro().dernierEchec());
}

// Loads the stored order the way the screen would, then asks to replace its lines with 3 units at
// 100.
Ecrit modifierCommande(Services &s, int commande, const Monde &m) {
    return ecrit(s.appro().modifierCommandeRecue(DonneesTest::commandeChargee(commande),
                                                 {{m.castel.id, 3, 100}}, 0),
                 s.appro().dernierEchec());
}

// Cancellation answers its own result type, which is converted into an Ecrit by hand.
Ecrit annulerVente(Services &s, const Monde &m) {
    const ResultatAnnulation r = s.historiqueVente().annulerVente(m.vente);
    return {r.succes, r.message};
}

Ecrit annulerVenteEmballages(Services &s, const Monde &m) {
    return ecrit(s.venteEmballage().annulerVente(m.venteEmballages),
                 s.venteEmballage().dernierEchec());
}

Ecrit annulerRetour(Services &s, int id) {
    return ecrit(s.historiqueRetour().annulerRetour(id), s.historiqueRetour().dernierEchec());
}

// Cash is clamped at 0, so with -500 only the amount itself is negative and it is the amount check
// that must refuse it.
Ecrit versement(Services &s, const Monde &m, double montant) {
    NouveauVersement v;
    v.compteId = m.client;
    v.montant = montant;
    v.especes = std::max(montant, 0.0);
    return ecrit(s.versementsClient().saveVersement(v));
}

} // namespace

// Registered so that the std::function can travel as a QTest data column.
Q_DECLARE_METATYPE(Cas)
Q_DECLARE_METATYPE(CasDroit)

class TestEcrituresSansServeur : public QObject {
    Q_OBJECT

    QTemporaryDir _racine;
    // The workstation whose server goes away; the test reads and prepares on its own.
    std::unique_ptr<DatabaseService> _poste;
    // The services are built on _poste, so every write of a case goes through the connection that
    // gets cut.
    std::unique_ptr<Services> _services;

    // Sends _poste where nothing listens; retablirServeur points it back at the server.
    void couperServeur() { TestDatabase::couperServeur(*_poste); }
    void retablirServeur() { TestDatabase::retablirServeur(*_poste); }

    // Signs out first, then signs in with every right, so that rights can never be the reason for
    // a refusal.
    void ouvrir(const QString &role, int caisse) {
        _services->auth().deconnecter();
        SessionTest::ouvrir(_services->auth(),
                            {.role = role, .permissions = listeDroits(), .caisseId = caisse});
    }

    // An administrator holding every right is signed in on the workstation, at its register.
    Monde monde() {
        // Emptied and filled through the test's own connection while the server answers.
        TestDatabase::vider();
        Monde m;
        m.caisse = DonneesTest::caisse();
        ouvrir(u"admin"_s, m.caisse);
        m.casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1000});
        // 10 crates in the store for the sales and returns to draw on.
        inserer(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:e, 10)"_s,
                {{u"e"_s, m.casier}});
        const int castel = DonneesTest::produit(
            {.nom = u"Castel"_s, .stock = 10, .pvStandard = 1000, .emballageId = m.casier});
        // Read back after insertion so the StockProduit holds every stored field.
        m.castel = StockProduit::fromJson(
            db().query(u"SELECT * FROM tarifs WHERE id = :id"_s, {{u"id"_s, castel}}).first());
        m.client = DonneesTest::client({.nom = u"Awa"_s, .solde = 5000});
        m.fournisseur = DonneesTest::fournisseur();
        m.commandeRecue = commande(m, u"recu"_s);
        m.commandeEnAttente = commande(m, u"en_attente"_s);
        // A sale of 2 units at 1000 dated now, for the cancellation case.
        m.vente = DonneesTest::vente(
            QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s), {{castel, 2, 1000}});
        // Inserted directly with one line, for the cancellation of a packaging sale.
        m.venteEmballages = inserer(u"INSERT INTO ventes_emballages (client_nom, mode_paiement, "
                                    "montant_total, montant_paye) VALUES ('Passant', 'especes', "
                                    "1000, 1000)"_s);
        inserer(u"INSERT INTO ventes_emballages_lignes (vente_id, emballage_id, quantite, "
                "prix_unitaire, montant) VALUES (:v, :e, 1, 1000, 1000)"_s,
                {{u"v"_s, m.venteEmballages}, {u"e"_s, m.casier}});
        m.retour = retour(m, u"actif"_s);
        m.retourAnnule = retour(m, u"annule"_s);
        return m;
    }

private slots:
    // _poste is a separate DatabaseService with the same parameters as the test's, so cutting it
    // leaves TestDatabase::service() reachable.
    void initTestCase() {
        TestDatabase::preparer(u"ecritures_sans_serveur"_s);
        _poste = std::make_unique<DatabaseService>();
        _poste->setParametres(TestDatabase::parametres());
        _services = std::make_unique<Services>(
            *_poste, TestDatabase::emplacementsSauvegarde(_racine.path()));
    }
    // The services are released before the connection they were built on.
    void cleanupTestCase() {
        _services.reset();
        _poste.reset();
    }
    // Runs after every row, so the server comes back even when a check failed while it was cut.
    void cleanup() { retablirServeur(); }

    void raison_data() {
        QTest::addColumn<Cas>("ecriture");
        QTest::addColumn<bool>("sansServeur");
        QTest::addColumn<QString>("raison");
        // These rows expect the unreachable-server reason, with the server cut during the write.
        const auto sansServeur = [](const char *nom, const Cas &cas) {
            QTest::newRow(nom) << cas << true << kInjoignable;
        };
        sansServeur("counter sale", venteAuComptoir);
        sansServeur("packaging sale", venteEmballages);
        sansServeur("drink return", retourBoissons);
        sansServeur("direct order", commandeDirecte);
        sansServeur("sale cancelled", annulerVente);
        sansServeur("packaging sale cancelled", annulerVenteEmballages);
        sansServeur("customer payment",
                    [](Services &s, const Monde &m) { return versement(s, m, 500); });

        // These rows keep the server up and expect the rule's own reason.
        const auto refus = [](const char *nom, const Cas &cas, const QString &raison) {
            QTest::newRow(nom) << cas << false << raison;
        };
        refus(
            "received order change: unknown order",
            [](Services &s, const Monde &m) {
                // The sum of the table's two ids is larger than both, so it names no order.
                return modifierCommande(s, m.commandeRecue + m.commandeEnAttente, m);
            },
            u"Commande introuvable."_s);
        refus(
            "received order change: order not received",
            [](Services &s, const Monde &m) { return modifierCommande(s, m.commandeEnAttente, m); },
            u"Seule une commande reçue peut être modifiée."_s);
        refus(
            "return cancelled: unknown",
            [](Services &s, const Monde &m) { return annulerRetour(s, m.retour + m.retourAnnule); },
            u"Retour introuvable ou déjà annulé."_s);
        refus(
            "return cancelled: already cancelled",
            [](Services &s, const Monde &m) { return annulerRetour(s, m.retourAnnule); },
            u"Retour introuvable ou déjà annulé."_s);
        refus(
            "customer payment of -500",
            [](Services &s, const Monde &m) { return versement(s, m, -500); },
            u"Montant : valeur négative refusée."_s);
        // An empty structure has no lines, which is enough for the refusal.
        refus(
            "empty counter sale",
            [](Services &s, const Monde &) {
                return ecrit(s.vente().saveVente({}), s.vente().dernierEchec());
            },
            u"Panier vide : ajoutez au moins un produit."_s);
        refus(
            "empty packaging sale",
            [](Services &s, const Monde &) {
                return ecrit(s.venteEmballage().saveVente({}), s.venteEmballage().dernierEchec());
            },
            u"Vente vide : ajoutez au moins un emballage."_s);
        refus(
            "empty drink return",
            [](Services &s, const Monde &) {
                return ecrit(s.retourBoisson().saveRetour({}), s.retourBoisson().dernierEchec());
            },
            u"Retour vide : ajoutez au moins un produit."_s);
    }

    // The write answers its reason; once the server is back, nothing of it is stored.
    void raison() {
        QFETCH(Cas, ecriture);
        QFETCH(bool, sansServeur);
        QFETCH(QString, raison);
        const Monde m = monde();
        const QString avant = empreinteTables(kTables);
        // The fingerprint is taken before the cut, while the test's reads still mirror the
        // workstation's data.
        if (sansServeur)
            couperServeur();
        const Ecrit e = ecriture(*_services, m);
        // Restored before the checks, so the same write can be retried and a failed check cannot
        // leave the server cut.
        retablirServeur();
        QVERIFY(!e.fait);
        QCOMPARE(e.raison, raison);
        QCOMPARE(empreinteTables(kTables), avant);
        // The same write goes through once the server answers (the refusals excepted).
        if (sansServeur) {
            const Ecrit apres = ecriture(*_services, m);
            QVERIFY2(apres.fait, qPrintable(apres.raison));
        }
    }

    // A sale cut in its middle: its connection killed while it waits on the product that
    // another workstation holds (the connection lost during a statement, told by the client
    // library as a TLS error on the shop's network, as a lost connection without TLS), or one
    // of the tables it writes gone from the base. It says which, and nothing of it is stored.
    void venteInterrompue_data() {
        // sansTls switches the workstation to the local, non-TLS parameters.
        QTest::addColumn<bool>("sansTls");
        QTest::addColumn<QString>("tableManquante"); // none: the connection is killed
        QTest::addColumn<QString>("raison");
        QTest::newRow("connection killed mid-statement") << false << QString() << kInjoignable;
        QTest::newRow("connection killed mid-statement, without TLS")
            << true << QString() << kInjoignable;
        QTest::newRow("sale lines table missing")
            << false << u"folio_lignes"_s
            << u"Base de données incomplète : la table « folio_lignes » manque. Rien n'a été "
               "enregistré."_s;
    }
    void venteInterrompue() {
        QFETCH(bool, sansTls);
        QFETCH(QString, tableManquante);
        QFETCH(QString, raison);
        const Monde m = monde();
        // Only _poste changes parameters; the other workstation below keeps the usual ones.
        if (sansTls)
            _poste->setParametres(TestDatabase::parametresLocaux());
        const QString avant = empreinteTables(kTables);
        const QString base = TestDatabase::base();
        // A second connection holding the product's row, as another workstation would.
        Connexion autrePoste(TestDatabase::parametres());
        std::unique_ptr<EtatBase::Coupure> coupure;
        if (tableManquante.isEmpty()) {
            // An empty string means the connection opened.
            QCOMPARE(autrePoste.ouvrir(), QString());
            // The row lock, held in an open transaction, makes the sale wait on the product.
            autrePoste.query(u"START TRANSACTION"_s);
            autrePoste.query(u"SELECT id FROM tarifs WHERE id = :id FOR UPDATE"_s,
                             {{u"id"_s, m.castel.id}});
            // Coupure receives the workstation's connection id, read before the sale starts,
            // together with its parameters; the sale's connection is killed through it while it
            // waits.
            coupure = std::make_unique<EtatBase::Coupure>(
                _poste->query(u"SELECT CONNECTION_ID() AS c"_s).first().value(u"c"_s).toULongLong(),
                _poste->parametres());
        } else {
            // %1 fills both places; the table is moved aside with administrator rights.
            TestDatabase::admin(u"RENAME TABLE %1 TO %1_ailleurs"_s.arg(tableManquante), base);
        }
        const Ecrit e = venteAuComptoir(*_services, m);
        if (coupure) {
            // attendre must confirm the kill took place; the rollback then releases the lock.
            QVERIFY(coupure->attendre());
            autrePoste.query(u"ROLLBACK"_s);
        } else {
            // Renamed back before the checks, so the retry below finds the table.
            TestDatabase::admin(u"RENAME TABLE %1_ailleurs TO %1"_s.arg(tableManquante), base);
        }
        QVERIFY(!e.fait);
        QCOMPARE(e.raison, raison);
        QCOMPARE(empreinteTables(kTables), avant);
        // Back in order, the same sale goes through.
        const Ecrit apres = venteAuComptoir(*_services, m);
        QVERIFY2(apres.fait, qPrintable(apres.raison));
    }

    void touteEcriture_data() {
        QTest::addColumn<CasDroit>("cas");
        for (const auto &liste :
             {casDroitsVentes, casDroitsComptes, casDroitsCaisse, casDroitsStock,
              casDroitsFournisseurs, casDroitsTransferts, casDroitsParametres, casDroitsDonnees})
            for (const CasDroit &cas : liste())
                QTest::newRow(qPrintable(cas.nom)) << cas;
    }

    // Every public write of every service, the server gone: it says so, and writes nothing.
    void touteEcriture() {
        QFETCH(CasDroit, cas);
        TestDatabase::vider();
        const int caisse = DonneesTest::caisse();
        const Ecriture ecrire = cas.preparer();
        // The case's own role with every right, so only the lost server can refuse.
        ouvrir(cas.role, caisse);
        const QString avant = empreinteTables(cas.empreinte);
        couperServeur();
        const Ecrit e = ecrire(*_services);
        retablirServeur();
        QVERIFY(!e.fait);
        // Checked with contains rather than equality, since the reason may carry more than this
        // phrase.
        QVERIFY2(e.raison.contains(u"Serveur de base de données injoignable"_s),
                 qPrintable(u"raison : « "_s + e.raison + u" »"_s));
        QCOMPARE(empreinteTables(cas.empreinte), avant);
    }
};

QTEST_MAIN(TestEcrituresSansServeur)
#include "test_ecritures_sans_serveur.moc"
