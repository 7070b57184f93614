#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A one-route HTTP server on 127.0.0.1 for network clients under test: every request gets
// the same answer, or none at all while `muet` is set.
class FauxServeurHttp : public QObject {
public:
    int statut = 200;
    QByteArray typeContenu = "application/json";
    QByteArray corps;
    bool muet = false;
    int requetes = 0;

    FauxServeurHttp() {
        _serveur.listen(QHostAddress::LocalHost);
        connect(&_serveur, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = _serveur.nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { lire(s); });
            }
        });
    }

    QUrl url(const QString &chemin = QStringLiteral("/version.json")) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(_serveur.serverPort()).arg(chemin));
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

    QTcpServer _serveur;
    QHash<QTcpSocket *, QByteArray> _recus;
};
