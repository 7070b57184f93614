#pragma once

#include "support/certificat_de_test.h"

#include <QByteArray>
#include <QHostAddress>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A one-route HTTP server on 127.0.0.1 for network clients under test: every request gets
// the same answer, or none at all while `muet` is set. Over TLS when asked, with a
// certificate that the program's clients then trust.
class FauxServeurHttp : public QObject {
public:
    int statut = 200;
    QByteArray typeContenu = "application/json";
    QByteArray corps;
    bool muet = false;
    int requetes = 0;

    explicit FauxServeurHttp(bool tls = false) : _tls(tls) {
        if (tls)
            _serveurTls.setSslConfiguration(CertificatDeTest::configurationServeur());
        QTcpServer &ecoute = serveur();
        ecoute.listen(QHostAddress::LocalHost);
        // A TLS connection is handed over once its handshake is done.
        const auto accepter = [this] {
            while (QTcpSocket *s = serveur().nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { lire(s); });
                lire(s);
            }
        };
        connect(&ecoute, &QTcpServer::pendingConnectionAvailable, this, accepter);
    }

    QUrl url(const QString &chemin = QStringLiteral("/version.json")) const {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                        .arg(_tls ? QStringLiteral("https") : QStringLiteral("http"))
                        .arg(_tls ? _serveurTls.serverPort() : _serveur.serverPort())
                        .arg(chemin));
    }

private:
    void lire(QTcpSocket *s) {
        QByteArray &recu = _recus[s];
        recu += s->readAll();
        if (!recu.contains("\r\n\r\n"))
            return;
        ++requetes;
        if (muet)
            return;
        QByteArray reponse = "HTTP/1.1 " + QByteArray::number(statut) + " Statut\r\n";
        if (!typeContenu.isEmpty())
            reponse += "Content-Type: " + typeContenu + "\r\n";
        reponse += "Content-Length: " + QByteArray::number(corps.size()) +
                   "\r\nConnection: close\r\n\r\n" + corps;
        s->write(reponse);
        s->disconnectFromHost();
    }

    QTcpServer &serveur() { return _tls ? _serveurTls : _serveur; }

    bool _tls;
    QTcpServer _serveur;
    QSslServer _serveurTls;
    QHash<QTcpSocket *, QByteArray> _recus;
};
