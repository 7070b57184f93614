#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>

class QTcpSocket;

// A pretend database server on a loopback address that speaks just enough of the MySQL
// protocol to ask a client for its password in clear: it greets with a challenge-response
// plugin and no TLS, then answers the client's login with a switch to
// mysql_clear_password. It keeps every byte the clients sent, so a test can check that
// the password never arrived.
class FauxServeurMysql : public QObject {
public:
    explicit FauxServeurMysql(const QHostAddress &adresse = QHostAddress::LocalHost);

    quint16 port() const { return _serveur.serverPort(); }
    // Every byte received, all connections together.
    const QByteArray &recu() const { return _recu; }
    int connexions() const { return _connexions; }

private:
    void lire(QTcpSocket *s);

    QTcpServer _serveur;
    QByteArray _recu;
    int _connexions = 0;
};
