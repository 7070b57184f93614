// The customer performance ranking against the real server: one row per customer id,
// removed customers and walk-in sales as "Client de passage", cancelled sales left out,
// the period's edges taken as whole days.
#include "services/base/database_service.h"
#include "services/comptes/performance_clients_service.h"
#include "support/donnees_test.h"
#include "support/test_database.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

DatabaseService &db() {
    return TestDatabase::service();
}

// A sale of `total` of which `paye` was paid, for a customer id (none: walk-in).
void vente(std::optional<int> client, const QString &quand, double total, double paye,
           const QString &statut = u"ferme"_s) {
    const int folio = DonneesTest::vente(quand, {}, statut);
    db().query(u"UPDATE folios SET client_id = :c, montant_total = :t, montant_paye = :p "
               "WHERE id = :id"_s,
               {{u"c"_s, client ? QVariant(*client) : QVariant()},
                {u"t"_s, total},
                {u"p"_s, paye},
                {u"id"_s, folio}});
}

} // namespace

class TestPerformanceClients : public QObject {
    Q_OBJECT

    PerformanceClientsService service{TestDatabase::service()};

private slots:
    void initTestCase() { TestDatabase::preparer(u"performance_clients"_s); }
    void init() { TestDatabase::vider(); }

    void classement() {
        const int awa = DonneesTest::client({.nom = u"Awa"_s, .solde = 800});
        const int bah = DonneesTest::client({.nom = u"Bah"_s});
        db().query(u"UPDATE clients SET prenom = 'Fanta', telephone = '0700' WHERE id = :id"_s,
                   {{u"id"_s, awa}});
        const int parti = DonneesTest::client({.nom = u"Parti"_s});
        const int autreParti = DonneesTest::client({.nom = u"Autre"_s});

        vente(awa, u"2026-03-01 00:00:00"_s, 1000, 1000);                // first day, at midnight
        vente(awa, u"2026-03-31 23:59:59"_s, 3000, 2000);                // last day, to the end
        vente(awa, u"2026-03-15 10:00:00"_s, 50000, 50000, u"annule"_s); // cancelled: ignored
        vente(awa, u"2026-02-28 23:59:59"_s, 9000, 9000);                // the day before
        vente(awa, u"2026-04-01 00:00:00"_s, 9000, 9000);                // the day after
        vente(bah, u"2026-03-10 12:00:00"_s, 2500, 0);
        vente(std::nullopt, u"2026-03-11 12:00:00"_s, 1500, 1500);
        vente(parti, u"2026-03-12 12:00:00"_s, 700, 700);
        vente(autreParti, u"2026-03-13 12:00:00"_s, 600, 100);
        vente(autreParti, u"2026-03-14 12:00:00"_s, 600, 600);
        db().query(u"DELETE FROM clients WHERE id IN (:a, :b)"_s,
                   {{u"a"_s, parti}, {u"b"_s, autreParti}});

        const QList<PerformanceClient> l =
            *service.getPerformances(QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(l.size(), 5);
        for (int i = 0; i < l.size(); ++i)
            QCOMPARE(l[i].rang, i + 1);

        QCOMPARE(l[0].nom, u"Awa"_s); // the name column alone, no first name
        QCOMPARE(l[0].telephone, u"0700"_s);
        QCOMPARE(l[0].nbVentes, 2);
        QCOMPARE(l[0].montantTotal, 4000.0);
        QCOMPARE(l[0].montantPaye, 3000.0);
        QCOMPARE(l[0].reste(), 1000.0);
        QCOMPARE(l[0].solde, 800.0);
        QCOMPARE(l[0].panierMoyen, 2000.0);

        QCOMPARE(l[1].nom, u"Bah"_s);
        QCOMPARE(l[1].montantTotal, 2500.0);

        // Walk-in sales, then each removed customer, each in a row of its own.
        QCOMPARE(l[2].nom, u"Client de passage"_s);
        QCOMPARE(l[2].montantTotal, 1500.0);
        QCOMPARE(l[3].nom, u"Client de passage"_s);
        QCOMPARE(l[3].montantTotal, 1200.0);
        QCOMPARE(l[3].nbVentes, 2);
        QCOMPARE(l[3].telephone, QString());
        QCOMPARE(l[3].solde, 0.0);
        QCOMPARE(l[4].nom, u"Client de passage"_s);
        QCOMPARE(l[4].montantTotal, 700.0);
    }

    void periodeVideOuInversee() {
        vente(DonneesTest::client(), u"2026-03-10 12:00:00"_s, 100, 100);
        QVERIFY(service.getPerformances(QDate(2026, 4, 1), QDate(2026, 4, 30))->isEmpty());
        QVERIFY(service.getPerformances(QDate(2026, 3, 31), QDate(2026, 3, 1))->isEmpty());
        QCOMPARE(service.getPerformances(QDate(2026, 3, 10), QDate(2026, 3, 10))->size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPerformanceClients)
#include "test_performance_clients.moc"
