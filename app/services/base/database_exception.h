#pragma once

#include <QString>
#include <stdexcept>

// An error of the database layer. `peutAvoirTourne` tells whether the statement may
// have reached the server (so a write must not be sent again).
class DatabaseException : public std::runtime_error {
public:
    DatabaseException(const QString &message, int code = 0, bool peutAvoirTourne = true)
        : std::runtime_error(message.toStdString()), _message(message), _code(code),
          _peutAvoirTourne(peutAvoirTourne) {}

    const QString &message() const { return _message; }
    // MySQL error number: 1000-1999 from the server, 2000-2999 from the client; 0 unknown.
    int code() const { return _code; }
    bool peutAvoirTourne() const { return _peutAvoirTourne; }
    bool erreurClient() const { return _code >= 2000 && _code < 3000; }
    // The server rolled the transaction back on a deadlock (ER_LOCK_DEADLOCK); raised by the
    // database layer only once every retry met one.
    bool interblocage() const { return _code == 1213; }
    // A row lock was awaited past the server's limit (ER_LOCK_WAIT_TIMEOUT): not run again.
    bool attenteVerrouDepassee() const { return _code == 1205; }
    // The server could not be reached, or the connection to it was lost: nothing the program
    // asked of it could be done. A server that answered with an error (a duplicate, a lock,
    // a refused value, a missing table) was reached.
    bool serveurInjoignable() const {
        switch (_code) {
        case 1053: // ER_SERVER_SHUTDOWN
        case 1927: // ER_CONNECTION_KILLED
        case 2002: // CR_CONNECTION_ERROR (socket)
        case 2003: // CR_CONN_HOST_ERROR
        case 2005: // CR_UNKNOWN_HOST
        case 2006: // CR_SERVER_GONE_ERROR
        case 2013: // CR_SERVER_LOST: gone, or silent past the statement limit
        case 2026: // CR_SSL_CONNECTION_ERROR
        case 2055: // CR_SERVER_LOST_EXTENDED
            return true;
        default:
            return _injoignable;
        }
    }
    // The server answered that one of the database's tables is not there (dropped, or lost
    // with its files): the base is incomplete, not out of reach.
    bool tableManquante() const {
        return _code == 1146     // ER_NO_SUCH_TABLE
               || _code == 1932; // ER_NO_SUCH_TABLE_IN_ENGINE: defined, but its data is gone
    }
    // The server answered that the program's database itself is not there.
    bool baseManquante() const {
        return _code == 1049     // ER_BAD_DB_ERROR
               || _code == 1046; // ER_NO_DB_ERROR: the database in use was dropped
    }
    // The table or database that the server's message names (its first quoted name, without
    // the database before a table's name); empty when it names none.
    QString nomManquant() const {
        if (!_nomManquant.isNull())
            return _nomManquant;
        const qsizetype debut = _message.indexOf(QLatin1Char('\''));
        const qsizetype fin = debut < 0 ? -1 : _message.indexOf(QLatin1Char('\''), debut + 1);
        if (fin < 0)
            return QString();
        const QString nom = _message.mid(debut + 1, fin - debut - 1);
        return nom.mid(nom.lastIndexOf(QLatin1Char('.')) + 1);
    }

protected:
    void marquerInjoignable() { _injoignable = true; }
    void nommerManquant(const QString &nom) { _nomManquant = nom; }

private:
    QString _message;
    int _code;
    bool _peutAvoirTourne;
    bool _injoignable = false;
    QString _nomManquant;
};

// No connection to the database could be had. The message never names the server's address
// (it is shown to the user); `hote()` keeps it for the debug log.
class BaseInaccessibleException : public DatabaseException {
public:
    explicit BaseInaccessibleException(const QString &hote)
        : DatabaseException(QStringLiteral("Base de données inaccessible"), 0, false), _hote(hote) {
        marquerInjoignable();
    }
    const QString &hote() const { return _hote; }

private:
    QString _hote;
};

// The server answered, but the program's database is not on it (dropped, or never made):
// no connection to it can be had until it is back.
class BaseAbsenteException : public DatabaseException {
public:
    explicit BaseAbsenteException(const QString &base)
        : DatabaseException(QStringLiteral("Base de données « %1 » absente du serveur").arg(base),
                            1049, false) {
        nommerManquant(base);
    }
};

// A transaction in which a step failed, even one whose failure was caught on the way: it
// was rolled back whole rather than committed with part of its work.
class EtapeEchoueeException : public DatabaseException {
public:
    EtapeEchoueeException()
        : DatabaseException(QStringLiteral("Transaction annulée : une de ses étapes a échoué"), 0,
                            false) {}
};

// A change whose COMMIT got no answer, and whose outcome could not be read back within
// the layer's bounds: it may or may not be stored. Screens say so and show the stored
// state instead of offering to do it again.
class ResultatIncertainException : public DatabaseException {
public:
    explicit ResultatIncertainException(const QString &cause)
        : DatabaseException(texte() + QStringLiteral(" (") + cause + QStringLiteral(")"), 0, true) {
    }
    // What a screen may say of it, without the technical cause.
    static QString texte() {
        return QStringLiteral(
            "La base de données n'a pas confirmé l'opération : résultat incertain.");
    }
};
