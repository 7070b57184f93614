// The account list and the ranking at the size of a busy depot: 5 000 customers holding
// 10 packaging types loaded and shown (target under 300 ms), each keystroke of a search
// (under 50 ms), and the ranking over a year of 200 000 sale lines (under 300 ms). Run
// through scripts/bench, which starts a private server.
#include "core/theme/app_theme.h"
#include "core/utils/mot_de_passe.h"
#include "screens/clients/clients_screen.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/comptes/performance_clients_service.h"
#include "support/donnees_test.h"
#include "support/test_database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char **argv) {
    // Defaults to the offscreen platform so the bench runs without a display, but keeps any
    // platform the caller set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::light().apply();
    TestDatabase::preparer(u"bench_comptes"_s);
    DatabaseService &db = TestDatabase::service();
    db.query(u"INSERT INTO caves (id, nom) VALUES (1, 'Cave du banc d''essai')"_s);
    Services racine(db);
    DonneesTest::utilisateur({.login = u"admin"_s,
                              .role = u"admin"_s,
                              .hashMotDePasse = MotDePasse::hacher(u"secret1"_s)});
    // The bench aborts if the admin sign-in through the service root fails.
    if (!racine.auth().connecter(u"admin"_s, u"secret1"_s).success)
        qFatal("sign-in failed");
    for (int i = 1; i <= 10; ++i)
        DonneesTest::emballage({.nom = u"Casier %1"_s.arg(i)});
    // 5 000 customers. The balance is (seq % 17) * 1000 - 4000, which runs from -4 000 to 12 000;
    // for seq 3 it is -1 000. The cast makes the subtraction signed, so negative balances can be
    // produced.
    db.query(u"INSERT INTO clients (nom, telephone, adresse, solde, consigne) "
             "SELECT CONCAT('Client ', seq), CONCAT('07', seq), CONCAT('Quartier ', seq % 40), "
             "(CAST(seq AS SIGNED) % 17) * 1000 - 4000, (seq % 5) * 500 FROM seq_1_to_5000"_s);
    // The cross join gives each customer every packaging type: 5 000 × 10 = 50 000 holdings, each
    // with a quantity from 0 to 6.
    db.query(u"INSERT INTO client_emballages (client_id, emballage_id, quantite) "
             "SELECT c.id, e.id, (c.id + e.id) % 7 FROM clients c CROSS JOIN emballages e"_s);
    // A year of sales: 50 000 sales of 4 lines, one in ten without a customer.
    db.query(u"INSERT INTO folios (client_id, statut, montant_total, montant_paye, created_at) "
             "SELECT IF(seq % 10 = 0, NULL, 1 + seq % 5000), IF(seq % 50 = 0, 'annule', 'ferme'), "
             "4000, 3000, '2025-01-01' + INTERVAL (seq % 365) DAY + INTERVAL (seq % 600) MINUTE "
             "FROM seq_1_to_50000"_s);
    const int produit = DonneesTest::produit();
    // Four lines per sale, all on one product: 50 000 × 4 = 200 000 sale lines.
    db.query(u"INSERT INTO folio_lignes (folio_id, boisson_id, quantite, prix_unitaire, montant) "
             "SELECT f.id, :p, 1, 1000, 1000 FROM folios f CROSS JOIN seq_1_to_4"_s,
             {{u"p"_s, produit}});

    QElapsedTimer t;
    // The timer starts before the screen is built, so the load time covers construction, showing,
    // exposure and one pass of pending events.
    t.start();
    ClientsScreen ecran(racine.partages());
    ecran.resize(1600, 900);
    ecran.show();
    if (!QTest::qWaitForWindowExposed(&ecran))
        qFatal("screen not shown");
    QCoreApplication::processEvents();
    const qint64 chargement = t.elapsed();
    // Confirms that all 5 000 customers were loaded before the load time is trusted.
    if (ecran.model()->nbFiltres() != 5000)
        qFatal("expected 5000 customers, got %d", ecran.model()->nbFiltres());

    auto *recherche = ecran.findChild<QLineEdit *>(u"recherche"_s);
    const QString texte = u"client 12"_s;
    qint64 pire = 0;
    // Each character is typed and processed on its own; only the slowest keystroke is kept.
    for (QChar c : texte) {
        t.restart();
        QTest::keyClick(recherche, c.toLatin1());
        QCoreApplication::processEvents();
        pire = std::max(pire, t.elapsed());
    }
    // The names that match "client 12" are Client 12, Client 120 to 129 and Client 1200 to 1299,
    // which makes 1 + 10 + 100 = 111.
    if (ecran.model()->nbFiltres() != 111)
        qFatal("search found %d", ecran.model()->nbFiltres());

    PerformanceClientsService service(db);
    t.restart();
    const QList<PerformanceClient> l =
        *service.getPerformances(QDate(2025, 1, 1), QDate(2025, 12, 31));
    const qint64 classement = t.elapsed();
    // Sales carry customer 1 + seq % 5000 only when seq is not a multiple of 10. Since 5 000 is
    // itself a multiple of 10, that leaves 4 500 distinct customers, so the threshold sits below
    // that.
    if (l.size() < 4000)
        qFatal("ranking rows: %lld", qint64(l.size()));

    std::printf("customer list, 5000 customers x 10 packaging types: load %lld ms (target < 300), "
                "worst keystroke %lld ms (target < 50); ranking over a year, 200000 sale lines: "
                "%lld ms (target < 300)\n",
                chargement, pire, classement);
    return 0;
}
