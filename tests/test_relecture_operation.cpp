// The read-back that settles a COMMIT whose answer was lost: it must wait for a commit still
// being carried out (else the user enters the sale twice), and must end the old connection's
// open transaction so that its answer is a definite "not stored" rather than "uncertain".
#include "services/base/database_exception.h"
#include "services/base/database_service.h"
#include "support/donnees_comptoir.h"
#include "support/test_database.h"

#include <QElapsedTimer>
#include <QUuid>
#include <QtTest>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDelaiSecondes = 3;

QString nouvelleOperation() {
    return QUuid::createUuid().toString(QUuid::Id128);
}

// A transaction of another workstation that recorded `operation` and is still open.
std::unique_ptr<Connexion> transactionOuverte(const QString &operation) {
    auto cx = DonneesComptoir::autrePoste();
    cx->query(u"START TRANSACTION"_s);
    cx->query(u"INSERT INTO operations_validees (id) VALUES (:id)"_s, {{u"id"_s, operation}});
    return cx;
}

} // namespace

class TestRelectureOperation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestDatabase::preparer(u"relecture_operation"_s); }

    // The COMMIT arrives 300 ms after the read-back began: the read waits for it.
    void attendUnCommitEnCours() {
        const QString operation = nouvelleOperation();
        auto ancienne = transactionOuverte(operation);
        std::thread commit([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ancienne->query(u"COMMIT"_s);
        });
        auto lecteur = DonneesComptoir::autrePoste();
        bool stockee = false;
        try {
            stockee = DatabaseService::lireOperation(*lecteur, operation, 0, kDelaiSecondes);
        } catch (...) {
            commit.join();
            throw;
        }
        commit.join();
        QVERIFY(stockee);
    }

    // The old connection never commits: ended by the read-back, its transaction rolls back,
    // and the answer is a definite "not stored" well within the statement limit.
    void termineLAncienneConnexion() {
        const QString operation = nouvelleOperation();
        auto ancienne = transactionOuverte(operation);
        auto lecteur = DonneesComptoir::autrePoste();
        QElapsedTimer t;
        t.start();
        const bool stockee = DatabaseService::lireOperation(*lecteur, operation,
                                                            ancienne->idServeur(), kDelaiSecondes);
        QVERIFY(!stockee);
        QVERIFY2(t.elapsed() < kDelaiSecondes * 1000, qPrintable(QString::number(t.elapsed())));
    }
};

QTEST_GUILESS_MAIN(TestRelectureOperation)
#include "test_relecture_operation.moc"
