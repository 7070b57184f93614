#pragma once

#include <QObject>
#include <QString>
#include <optional>

// What the screens see of the database connection: whether it is up, the host it goes to,
// the setting of that host and the test of another one. DatabaseService is the one
// implementation; the screens hold this face only, never the database layer itself.
class ReglageServeur : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool connecte() const = 0;
    // While the program's first connection is still being opened: neither up nor down yet;
    // changed() follows once it is known.
    virtual bool connexionEnCours() const { return false; }
    virtual const QString &hote() const = 0;
    virtual int port() const = 0;
    // Saves the trimmed host, reconnects, then notifies listeners.
    virtual void configurerHote(const QString &hote) = 0;
    // None when a server at that host accepts the program's account, else the error text.
    virtual std::optional<QString> testerConnexion(const QString &hote) = 0;
    // Sends one statement to the server in use (reconnecting when needed): whether it
    // answered. The outcome reaches EtatServeur like any other statement's.
    virtual bool verifierServeur() { return connecte(); }

signals:
    void changed();
};
