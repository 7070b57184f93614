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
    // The server, the database or one of its tables could not be reached: nothing the
    // program asked of it could be done. A server that answered with an error (a duplicate,
    // a lock, a refused value) was reached.
    bool serveurInjoignable() const {
        switch (_code) {
        case 1049: // ER_BAD_DB_ERROR: the database is gone
        case 1146: // ER_NO_SUCH_TABLE: a table is gone (an emptied or half-restored base)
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

protected:
    void marquerInjoignable() { _injoignable = true; }

private:
    QString _message;
    int _code;
    bool _peutAvoirTourne;
    bool _injoignable = false;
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
