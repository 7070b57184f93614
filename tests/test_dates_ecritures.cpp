// The day a user picks for a payment, an expense, a drink return or a transfer may be as late
// as tomorrow (a workstation clock a little ahead of the server's), never later: the day after
// tomorrow is refused by name and nothing is written.
#include "models/caisse/depense.h"
#include "models/stock/stock_produit.h"
#include "models/transferts/saisie_transfert.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/caisse/depenses_service.h"
#include "services/comptes/versement_client_service.h"
#include "services/comptes/versements_compte.h"
#include "services/transferts/transfert_service.h"
#include "services/ventes/retour_boisson_service.h"
#include "support/donnees_test.h"
#include "support/empreinte_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Every helper and test in this file reaches the one test database through this accessor,
// including the fingerprints of kTables.
DatabaseService &db() {
    return TestDatabase::service();
}

// The rows each write needs.
struct Monde {
    // Id of the customer that monde() creates; the payment and the drink return are recorded on
    // this account.
    int client = 0;
    StockProduit castel;
    Depot depot;
};

// A write dated `jour`: the message of its refusal, empty when it was stored.
using Ecriture = std::function<QString(Services &, const Monde &, const QDate &)>;

// Amount and cash are both 1000, so the sum is consistent and the date is the only thing left to
// refuse.
QString versement(Services &s, const Monde &m, const QDate &jour) {
    NouveauVersement v;
    v.compteId = m.client;
    v.montant = 1000;
    v.especes = 1000;
    v.jour = jour;
    return s.versementsClient().saveVersement(v).message;
}

// The expense needs no customer, product or depot, so the Monde is ignored.
QString depense(Services &s, const Monde &, const QDate &jour) {
    SaisieDepense d;
    d.date = jour;
    d.description = u"Carburant"_s;
    d.montant = 2500;
    return s.depenses().saveDepense(d).message;
}

// saveRetour reports success as a bool, so the refusal text is read from dernierEchec() and an
// empty QString stands for a stored return.
QString retour(Services &s, const Monde &m, const QDate &jour) {
    NouveauRetour r;
    r.clientId = m.client;
    r.jour = jour;
    r.lignes = {{m.castel, 1, 1000}};
    r.montantEspeces = 1000;
    return s.retourBoisson().saveRetour(r) ? QString() : s.retourBoisson().dernierEchec().message;
}

// Sends 2 Castel to the depot built by monde(); the result carries its own enregistre flag and
// message.
QString transfert(Services &s, const Monde &m, const QDate &jour) {
    ArticleTransfert a;
    a.id = m.castel.id;
    a.nom = m.castel.nom;
    const SaisieTransfert saisie{u"envoi"_s, u"produits"_s, m.depot, jour,
                                 QString(),  QString(),     {{a, 2}}};
    const EnregistrementTransfert r = s.transferts().enregistrer(saisie);
    return r.enregistre ? QString() : r.message;
}

// Every table a write could touch, including customer balances, stock levels and stock movements,
// so that a refusal can be shown to have changed nothing anywhere.
const QStringList kTables{
    u"SELECT * FROM versements_client"_s, u"SELECT * FROM depenses"_s,
    u"SELECT * FROM retour_boisson"_s,    u"SELECT * FROM transferts"_s,
    u"SELECT * FROM clients"_s,           u"SELECT id, stock_actuel FROM tarifs"_s,
    u"SELECT * FROM mouvements_stock"_s};

} // namespace

// Registering the metatype lets an Ecriture travel as a QTest data column.
Q_DECLARE_METATYPE(Ecriture)

class TestDatesEcritures : public QObject {
    Q_OBJECT

    QTemporaryDir _racine;
    // Built once in initTestCase over the test database and backup locations under _racine; reset
    // in cleanupTestCase.
    std::unique_ptr<Services> _services;

    // Each data row gets a freshly emptied base, so a write stored by one row cannot change the
    // fingerprint of the next.
    Monde monde() {
        TestDatabase::vider();
        Monde m;
        const int caisse = DonneesTest::caisse();
        // The previous row's session is closed before a new one is opened on the register just
        // created, since vider() emptied the base.
        _services->auth().deconnecter();
        SessionTest::ouvrir(_services->auth(), {.role = u"admin"_s, .caisseId = caisse});
        m.client = DonneesTest::client({.nom = u"Awa"_s, .solde = 5000});
        const int castel = DonneesTest::produit({.nom = u"Castel"_s, .stock = 10});
        // Castel is reloaded from its stored tarifs row, so the StockProduit handed to the return
        // and the transfer carries the stored columns.
        m.castel = StockProduit::fromJson(
            db().query(u"SELECT * FROM tarifs WHERE id = :id"_s, {{u"id"_s, castel}}).first());
        m.depot.id = static_cast<int>(
            db().query(u"INSERT INTO depots (nom) VALUES ('Dépôt Nord')"_s).lastInsertId);
        m.depot.nom = u"Dépôt Nord"_s;
        return m;
    }

private slots:
    void initTestCase() {
        TestDatabase::preparer(u"dates_ecritures"_s);
        _services =
            std::make_unique<Services>(db(), TestDatabase::emplacementsSauvegarde(_racine.path()));
    }
    void cleanupTestCase() { _services.reset(); }

    // Each of the four writes gets two rows: one day ahead must be stored, two days ahead must be
    // refused with that write's own message.
    void jourLimite_data() {
        QTest::addColumn<Ecriture>("ecriture");
        QTest::addColumn<int>("dansJours");
        QTest::addColumn<QString>("refus"); // empty: stored
        const QList<std::tuple<const char *, Ecriture, QString>> ecritures{
            {"customer payment", versement, u"Date hors limites."_s},
            {"expense", depense, u"Date de la dépense hors limites."_s},
            {"drink return", retour, u"Date du retour hors limites."_s},
            {"transfer", transfert, u"Date du transfert hors limites."_s}};
        for (const auto &[nom, ecriture, refus] : ecritures) {
            QTest::addRow("%s: tomorrow", nom) << ecriture << 1 << QString();
            QTest::addRow("%s: the day after", nom) << ecriture << 2 << refus;
        }
    }

    void jourLimite() {
        QFETCH(Ecriture, ecriture);
        QFETCH(int, dansJours);
        QFETCH(QString, refus);
        const Monde m = monde();
        const QString avant = empreinteTables(kTables);
        // The date is taken from this machine's clock at run time, so "tomorrow" is always
        // relative to the day the test runs.
        const QString message = ecriture(*_services, m, QDate::currentDate().addDays(dansJours));
        if (refus.isEmpty()) {
            // On failure the refusal message is printed, showing why a date one day ahead was
            // turned down.
            QVERIFY2(message.isEmpty(), qPrintable(message));
            // A stored write must show up in at least one of the tables; an empty message alone is
            // not enough.
            QVERIFY(empreinteTables(kTables) != avant);
            return;
        }
        // The exact wording is compared, so each service must name its own kind of write in the
        // refusal.
        QCOMPARE(message, refus);
        QCOMPARE(empreinteTables(kTables), avant);
    }
};

QTEST_MAIN(TestDatesEcritures)
#include "test_dates_ecritures.moc"
