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

private:
    QString _message;
    int _code;
    bool _peutAvoirTourne;
};

// The database cannot be reached: "Base de données inaccessible (<host>)".
class BaseInaccessibleException : public DatabaseException {
public:
    explicit BaseInaccessibleException(const QString &hote)
        : DatabaseException(QStringLiteral("Base de données inaccessible (") + hote +
                                QStringLiteral(")"),
                            0, false) {}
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
