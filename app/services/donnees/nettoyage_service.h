#pragma once

#include "models/donnees/doublon_rapport.h"
#include "models/donnees/doublons_supprimes.h"
#include "models/donnees/table_info.h"
#include "services/base/tour_serveur.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <utility>

class AuthService;
class Connexion;
class DatabaseService;
class SauvegardeService;

// A cleaning the service will not run, with its French text for the screen.
class NettoyageRefuse : public std::runtime_error {
public:
    explicit NettoyageRefuse(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// An emptying given up before anything was deleted: its safety copy could not be taken.
class CopieSecuriteImpossible : public NettoyageRefuse {
public:
    using NettoyageRefuse::NettoyageRefuse;
};

// An emptying with nothing to empty: none of the chosen tables is in the database any more.
class AucuneTableAVider : public NettoyageRefuse {
public:
    using NettoyageRefuse::NettoyageRefuse;
};

// Repairs the database after the legacy import ran more than once: finds and removes the
// copies of one legacy row among the imported rows of five tables (equal figures and equal
// legacy reference), and empties tables whole. A copy that a stored closing of this program
// needs (it counted it, or its time starts that closing's period) is kept and told, so that
// every stored closing still equals the rows of its period. A removal of twins that
// another row still names (a supply order whose cancellation or change wrote stock movements or
// supplier entries under its reference) is refused whole, naming them. Only the support account
// (role super_admin, as stored when the operation runs, holding the cleaning right) may use it; the
// user accounts, the shop settings and the schema version are never emptied. Each change runs in
// one transaction, and takes the rows that belong to what it deletes with it. One change runs at
// a time in the whole shop: while one runs, a second one, from this program or another
// workstation, is refused at once (a lock named after the database, held on the server by the
// connection of the program that runs the first). An emptying first takes a safety copy of the
// whole database (a backup of the backup service) and empties nothing when that copy fails; with
// none of its tables left in the database it copies nothing either. Every operation throws on
// failure; an emptying, which waits for its copy, hands its failure to its caller's function
// instead.
class NettoyageService {
public:
    // The five tables the legacy import marks, in their order.
    struct TableNettoyable {
        QString table;
        QString label;
        QString colonneMarqueur;
        QString conditionMarqueur;
        // The columns two copies share, compared null-safely; the legacy reference last.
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

    // The end of an emptying: each emptied table with its deleted rows, in the given order,
    // and the safety copy taken before anything was deleted; or, in `echec`, what stopped it
    // (a refusal, a failed copy, a failed deletion, no table left to empty), nothing being
    // emptied then. `absentes`: chosen names that were no table of the database (any more),
    // left out.
    struct Vidage {
        QList<std::pair<QString, int>> comptes;
        QString copieSecurite;
        std::exception_ptr echec;
        QStringList absentes{};
    };
    using FinVidage = std::function<void(const Vidage &)>;

    NettoyageService(DatabaseService &db, AuthService &auth, SauvegardeService &sauvegarde);
    // An emptying still waiting for its copy lets the other workstations clean again.
    ~NettoyageService();
    NettoyageService(const NettoyageService &) = delete;
    NettoyageService &operator=(const NettoyageService &) = delete;

    QList<TableInfo> listerToutesLesTables();
    // Per cleanable table, what nettoyerDoublons would delete and keep now.
    QList<DoublonRapport> analyser();
    DoublonsSupprimes nettoyerDoublons(const QString &table);
    // Empties one of the five tables once its safety copy is written; `fini` is called once,
    // at the end (at once when refused before the copy starts).
    void viderTable(const QString &table, FinVidage fini);
    // The same for the given tables; names that are no table of the database (a table dropped
    // since the list was read) are left out and named in the end, and with none left nothing
    // is copied or emptied: the end is then AucuneTableAVider, naming them.
    void viderTables(const QStringList &noms, FinVidage fini);

    // `nom` as an SQL identifier: in backquotes, a backquote inside doubled.
    static QString identifiant(const QString &nom);

private:
    // A removal of twins in one table as it would run now: the rows that go, in id order,
    // the groups they belong to, and the copies kept for a closing of this program.
    struct Plan {
        QList<qint64> partants;
        int groupes = 0;
        int gardees = 0;
        QString garde;
    };
    // Inside the operation's transaction. `suppression`: the removal's own reads, which lock
    // what they decide on (and refuse twins another row names).
    static Plan planifier(Connexion &cx, const TableNettoyable &t, bool suppression);
    // Inside the operation's transaction, before anything is read or deleted.
    void verifierRole(Connexion &cx) const;
    const TableNettoyable &nettoyable(const QString &table, const QString &refus) const;
    // Refuses, naming them, rows among `ids` of `t` that another row still names.
    static void refuserSiCites(Connexion &cx, const TableNettoyable &t, const QList<qint64> &ids);
    // Marks the cleaning busy for one change, here and on the server; refuses a second one
    // meanwhile, from this program or another workstation.
    class Occupation;
    void occuper();
    // Inside the deletion's transaction: the server's lock is still this connection's, or
    // taken again when the connection was replaced since (a lost connection lets it go).
    void resterOccupe(Connexion &cx) const;
    void liberer() noexcept;
    // Empties those of `noms` still in the database once the safety copy is written, in one
    // transaction; the others are named in the end. With none of them there, refuses before
    // anything is copied. Busy from the call to the end.
    void viderExistantes(const QStringList &noms, FinVidage fini);

    DatabaseService &_db;
    AuthService &_auth;
    SauvegardeService &_sauvegarde;
    TourServeur _tour;
    // Gone with the service: a copy ending afterwards empties nothing.
    std::shared_ptr<bool> _vivant = std::make_shared<bool>(true);
};
