#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>

// Whether the database server could be reached by the program's last statement, and what the
// server said is missing from the database. The database layer reports every outcome; the main
// window's band follows it. Lists do not: each learns from its own read whether it failed.
class EtatServeur : public QObject {
    Q_OBJECT
public:
    static EtatServeur &instance();

    bool injoignable() const { return _injoignable.load(); }

    // The database layer: a statement failed because the server could not be reached / the
    // server answered a statement.
    void signalerInjoignable();
    void signalerReponse();

    // The server answered, but the database lacks a table, or is not there at all. Told apart
    // from a lost server: the program is reached, the base is incomplete. A table stays
    // missing until the database layer finds it again; the database until a connection to it
    // opens.
    void signalerTableManquante(const QString &table);
    void signalerBaseManquante(const QString &base);
    void signalerBaseOuverte();
    // The database layer, with the tables the database holds now.
    void retrouverTables(const QStringList &presentes);
    QStringList tablesManquantes() const;
    // The database missing from the server, when it is (its name may be empty).
    std::optional<QString> baseManquante() const;
    bool incomplete() const;

    // What the main window's band says: the lost server first, else what is missing; empty
    // while all is well.
    QString texteBandeau() const;
    // "Base de données incomplète : la table « … » manque." and its like for a missing
    // database; the name may be empty when the server named none.
    static QString texteTableManquante(const QString &table);
    static QString texteBaseManquante(const QString &base);
    static QString texteBandeauInjoignable();

    // What a list whose load failed shows instead of its empty-list text.
    static QString texteChargementImpossible();

signals:
    // Emitted only on a change; may come from any thread that runs statements.
    void changement(bool injoignable);
    // Anything the band shows changed (the lost server, a missing table or database); may
    // come from any thread that runs statements.
    void etatChange();

private:
    EtatServeur() = default;
    void basculer(bool injoignable);

    std::atomic<bool> _injoignable{false};
    mutable QMutex _verrou; // guards what is missing
    QStringList _tablesManquantes;
    std::optional<QString> _baseManquante;
};
