/*
 * Checks that CredentialsService::init moves the passwords found in a JSON file into a secure
 * storage and deletes the file only once they are stored, and that FileSecureStorage keeps its
 * secrets in a file only its owner can read. MemorySecureStorage exposes what was written in
 * valeurs and, through echec, a way to make storing fail, so each test can check the store and the
 * file side by side.
 */
#include "plugins/file_secure_storage.h"
#include "services/acces/credentials_service.h"
#include "support/memory_secure_storage.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestCredentialsService : public QObject {
    Q_OBJECT

private slots:
    void handOver_data() {
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("fichierSupprime");
        // Members other than root_pwd and user_pwd, such as x, are ignored and the file is still
        // deleted.
        QTest::newRow("both") << QByteArray(R"({"root_pwd":"r00t","user_pwd":"us3r","x":1})")
                              << "r00t"
                              << "us3r" << true;
        QTest::newRow("user empty")
            << QByteArray(R"({"root_pwd":"r00t","user_pwd":""})") << "r00t" << QString() << true;
        QTest::newRow("members absent") << QByteArray("{}") << QString() << QString() << true;
        // When the content is not valid JSON, is not an object, or has a member that is not text,
        // nothing at all is stored, not even a well-formed root_pwd ahead of the fault, and the
        // file stays.
        QTest::newRow("invalid json")
            << QByteArray(R"({"root_pwd":"r00t",)") << QString() << QString() << false;
        QTest::newRow("not an object")
            << QByteArray(R"(["r00t"])") << QString() << QString() << false;
        QTest::newRow("member not text") << QByteArray(R"({"root_pwd":"r00t","user_pwd":42})")
                                         << QString() << QString() << false;
    }
    void handOver() {
        QFETCH(QByteArray, contenu);
        QFETCH(QString, root);
        QFETCH(QString, user);
        QFETCH(bool, fichierSupprime);
        QTemporaryDir dir;
        const QString chemin = dir.filePath(QStringLiteral("db_creds.json"));
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenu);
        f.close();

        MemorySecureStorage coffre;
        CredentialsService service(&coffre, chemin);
        service.init();

        // Both passwords land under fixed keys of the store; an absent or empty member leaves
        // nothing but an empty value under its key.
        QCOMPARE(coffre.valeurs.value(QStringLiteral("korvanel_root_pwd")), root);
        QCOMPARE(coffre.valeurs.value(QStringLiteral("korvanel_user_pwd")), user);
        QCOMPARE(!QFile::exists(chemin), fichierSupprime);
        // userPwd yields no value, rather than an empty string, whenever the user password is
        // empty or missing.
        QCOMPARE(service.userPwd(), user.isEmpty() ? std::nullopt : std::optional<QString>(user));
    }

    void failingStoreKeepsTheFile() {
        QTemporaryDir dir;
        const QString chemin = dir.filePath(QStringLiteral("db_creds.json"));
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"user_pwd":"us3r"})");
        f.close();
        MemorySecureStorage coffre;
        // With storing failing, init must keep the file so the passwords are not lost, and report
        // no user password.
        coffre.echec = true;
        CredentialsService service(&coffre, chemin);
        service.init();
        QVERIFY(QFile::exists(chemin));
        QCOMPARE(service.userPwd(), std::nullopt);
        coffre.echec = false;
        service.init(); // tried again at the next start
        QVERIFY(!QFile::exists(chemin));
        QCOMPARE(service.userPwd(), std::optional<QString>(QStringLiteral("us3r")));
    }

    void noFileDoesNothing() {
        MemorySecureStorage coffre;
        // A missing file is not an error: init stores nothing.
        CredentialsService service(&coffre, QStringLiteral("/nonexistent/db_creds.json"));
        service.init();
        QVERIFY(coffre.valeurs.isEmpty());
    }

    // The headless fallback keeps secrets in a file only its owner can read.
    void fileStoreIsOwnerOnly() {
        QTemporaryDir dir;
        // The config folder does not exist in the fresh directory, so the first write has to
        // create it.
        FileSecureStorage coffre(dir.filePath(QStringLiteral("config/secrets.json")));
        // A key read from a store never written gives no value.
        QCOMPARE(coffre.read(QStringLiteral("k")), std::nullopt);
        coffre.write(QStringLiteral("k"), QStringLiteral("s3cret"));
        coffre.write(QStringLiteral("autre"), QStringLiteral("x"));
        QCOMPARE(coffre.read(QStringLiteral("k")),
                 std::optional<QString>(QStringLiteral("s3cret")));
        // Only read and write bits for the owner are set: no execute bit and nothing for group or
        // others.
        QCOMPARE(QFile::permissions(coffre.path()),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                     QFileDevice::WriteUser);
        // Removing one key leaves the other keys readable in the same file.
        coffre.remove(QStringLiteral("k"));
        QCOMPARE(coffre.read(QStringLiteral("k")), std::nullopt);
        QCOMPARE(coffre.read(QStringLiteral("autre")), std::optional<QString>(QStringLiteral("x")));
    }
};

QTEST_GUILESS_MAIN(TestCredentialsService)
#include "test_credentials_service.moc"
