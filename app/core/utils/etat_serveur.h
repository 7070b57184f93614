#pragma once

#include <QObject>
#include <QString>
#include <atomic>

// Whether the database server could be reached by the program's last statement. The database
// layer reports every outcome; the main window's band follows it. Lists do not: each learns
// from its own read whether it failed.
class EtatServeur : public QObject {
    Q_OBJECT
public:
    static EtatServeur &instance();

    bool injoignable() const { return _injoignable.load(); }

    // The database layer: a statement failed because the server, the database or one of its
    // tables could not be reached / the server answered a statement.
    void signalerInjoignable();
    void signalerReponse();

    // What a list whose read could not reach the server shows instead of its empty-list text.
    static QString texteChargementImpossible();

signals:
    // Emitted only on a change; may come from any thread that runs statements.
    void changement(bool injoignable);

private:
    EtatServeur() = default;
    void basculer(bool injoignable);

    std::atomic<bool> _injoignable{false};
};
