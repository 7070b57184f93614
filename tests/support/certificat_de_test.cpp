#include "certificat_de_test.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>

namespace CertificatDeTest {

QSslConfiguration configurationServeur() {
    // Built on the first call only; later calls answer the same configuration without running
    // openssl again.
    static const QSslConfiguration configuration = [] {
        // The folder and its files are removed when the lambda returns, after both files have been
        // read into memory.
        QTemporaryDir dossier;
        const QString cle = dossier.filePath(QStringLiteral("cle.pem"));
        const QString certificat = dossier.filePath(QStringLiteral("certificat.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                       QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                       cle, QStringLiteral("-out"), certificat});
        // Waits at most 30 s; a timeout or a nonzero exit stops the program and shows openssl's
        // error output.
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            qFatal("openssl cannot make the test certificate: %s",
                   openssl.readAllStandardError().constData());
        QFile fichierCle(cle);
        if (!fichierCle.open(QIODevice::ReadOnly))
            qFatal("test key unreadable");
        const QSslKey clePrivee(&fichierCle, QSsl::Ec);
        const QList<QSslCertificate> certificats = QSslCertificate::fromPath(certificat);
        // Exactly one certificate is expected in the file.
        if (clePrivee.isNull() || certificats.size() != 1)
            qFatal("test certificate unreadable");

        QSslConfiguration clients = QSslConfiguration::defaultConfiguration();
        clients.addCaCertificate(certificats.first());
        // The default is changed before it is read again below, so the server configuration also
        // trusts the certificate.
        QSslConfiguration::setDefaultConfiguration(clients);

        QSslConfiguration serveur = QSslConfiguration::defaultConfiguration();
        serveur.setLocalCertificate(certificats.first());
        serveur.setPrivateKey(clePrivee);
        // The server does not ask clients for a certificate.
        serveur.setPeerVerifyMode(QSslSocket::VerifyNone);
        return serveur;
    }();
    return configuration;
}

} // namespace CertificatDeTest
