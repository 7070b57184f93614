#pragma once

#include "models/donnees/doublon_rapport.h"
#include "models/donnees/table_info.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <tuple>
#include <utility>

class AuthService;
class Connexion;
class DatabaseService;

// A cleaning the service will not run, with its French text for the screen.
class NettoyageRefuse : public std::runtime_error {
public:
    explicit NettoyageRefuse(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Repairs the database after the legacy import ran more than once: finds and removes the
// repeated imported rows of five tables, and empties tables whole. A removal of twins that
// another row still names (a supply order whose cancellation or change wrote stock movements or
// supplier entries under its reference) is refused whole, naming them. Only the support account
// (role super_admin, as stored when the operation runs, holding the cleaning right) may use it; the
// user accounts, the shop settings and the schema version are never emptied. Each change runs in
// one transaction, one at a time, and takes the rows that belong to what it deletes with it. Every
// operation throws on failure.
class NettoyageService {
public:
    // The five tables the legacy import marks, in their order.
    struct TableNettoyable {
        QString table;
        QString label;
        QString colonneMarqueur;
        QString conditionMarqueur;
        QStringList cles;
        // Rows of other tables that belong to a row of this one: (table, column of its id).
        QList<std::pair<QString, QString>> enfants;
        // Rows of other tables that name a row of this one in a text column, as a prefix
        // followed by its id: (table, column, prefixes). A twin they name is not removed.
        QList<std::tuple<QString, QString, QStringList>> citations{};

        // The marker condition, on `alias` when given ("a.notes = 'Import KORVANEL'").
        QString filtre(const QString &alias = QString()) const;
    };
    static const QList<TableNettoyable> &tablesNettoyables();
    // Tables never emptied, whatever is asked.
    static const QStringList &tablesProtegees();

    NettoyageService(DatabaseService &db, AuthService &auth);

    QList<TableInfo> listerToutesLesTables();
    QList<DoublonRapport> analyser();
    int nettoyerDoublons(const QString &table);
    int viderTable(const QString &table);
    // Each emptied table with its deleted rows, in the given order; names that are no
    // table of the database are left out.
    QList<std::pair<QString, int>> viderTables(const QStringList &noms);

    // `nom` as an SQL identifier: in backquotes, a backquote inside doubled.
    static QString identifiant(const QString &nom);

private:
    // Inside the operation's transaction, before anything is read or deleted.
    void verifierRole(Connexion &cx) const;
    const TableNettoyable &nettoyable(const QString &table, const QString &refus) const;
    // Refuses, naming them, rows among `ids` of `t` that another row still names.
    static void refuserSiCites(Connexion &cx, const TableNettoyable &t, const QList<qint64> &ids);
    // Marks the service busy for one change; refuses a second one meanwhile.
    class Occupation;

    DatabaseService &_db;
    AuthService &_auth;
    bool _enCours = false;
};
