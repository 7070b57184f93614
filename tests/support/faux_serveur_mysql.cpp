#include "faux_serveur_mysql.h"

#include <QTcpSocket>

namespace {

QByteArray paquet(quint8 sequence, const QByteArray &contenu) {
    QByteArray p;
    const auto n = static_cast<quint32>(contenu.size());
    p.append(static_cast<char>(n & 0xff));
    p.append(static_cast<char>((n >> 8) & 0xff));
    p.append(static_cast<char>((n >> 16) & 0xff));
    p.append(static_cast<char>(sequence));
    return p + contenu;
}

void ajouter16(QByteArray &p, quint16 v) {
    p.append(static_cast<char>(v & 0xff));
    p.append(static_cast<char>(v >> 8));
}

// Protocol 10 greeting: 4.1 protocol, secure connection and plugin authentication, no
// TLS; the usual challenge-response plugin first.
QByteArray salutation() {
    constexpr quint32 kProtocole41 = 1u << 9, kConnexionSure = 1u << 15, kAuthParPlugin = 1u << 19,
                      kSsl = 1u << 11;
    const quint32 capacites =
        (0x0000f7ffu | kProtocole41 | kConnexionSure | kAuthParPlugin) & ~kSsl;
    const QByteArray sel = "abcdefghijklmnopqrst";
    QByteArray p;
    p.append(char(10));
    p.append("5.5.5-10.11.0-faux");
    p.append('\0');
    p.append(QByteArray("\x01\x00\x00\x00", 4)); // connection id
    p.append(sel.left(8));
    p.append('\0');
    ajouter16(p, static_cast<quint16>(capacites & 0xffff));
    p.append(char(45)); // utf8mb4
    ajouter16(p, 2);    // autocommit
    ajouter16(p, static_cast<quint16>(capacites >> 16));
    p.append(char(sel.size() + 1));
    p.append(QByteArray(10, '\0'));
    p.append(sel.mid(8));
    p.append('\0');
    p.append("mysql_native_password");
    p.append('\0');
    return p;
}

} // namespace

FauxServeurMysql::FauxServeurMysql(const QHostAddress &adresse) {
    if (!_serveur.listen(adresse))
        qFatal("fake MySQL server cannot listen: %s", qPrintable(_serveur.errorString()));
    connect(&_serveur, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = _serveur.nextPendingConnection()) {
            ++_connexions;
            s->setParent(this);
            s->setProperty("etape", 0);
            connect(s, &QTcpSocket::readyRead, this, [this, s] { lire(s); });
            s->write(paquet(0, salutation()));
        }
    });
}

void FauxServeurMysql::lire(QTcpSocket *s) {
    const QByteArray donnees = s->readAll();
    _recu += donnees;
    if (donnees.size() < 4)
        return;
    // One packet per step is enough here: the login, then the answer to the switch, after
    // which the client is let go (a client that answered with nothing would wait on).
    if (s->property("etape").toInt() == 0) {
        s->setProperty("etape", 1);
        const auto sequence = static_cast<quint8>(donnees.at(3));
        s->write(paquet(sequence + 1, QByteArray("\xfe", 1) + "mysql_clear_password" + '\0'));
    } else {
        s->disconnectFromHost();
    }
}
