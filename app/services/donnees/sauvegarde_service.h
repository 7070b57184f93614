#pragma once

#include "services/donnees/analyse_dump.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

class AuthService;
class Connexion;
class CredentialsService;
class DatabaseService;
class OutilMysql;

// Where the local backups live and which server they talk to; taken from the install
// root and the installation settings, replaced by tests.
struct EmplacementsSauvegarde {
    QString dossierSauvegardes; // <root>/backups
    QString journal;            // <root>/logs/backup.log
    QString outilDump;          // <root>/mysql/bin/mariadb-dump
    QString client;             // <root>/mysql/bin/mariadb
    QString dossierMigrations;  // <root>/sql/migrations
    int port = 3306;
    QString base = QStringLiteral("korvanel");

    static EmplacementsSauvegarde parDefaut();
};

// Local SQL dumps of the whole database, made with the server's own dump tool on the
// workstation that hosts it: on demand, automatically on a timer, at sign-out and exit;
// restores with replay of the newer migration scripts. One tool runs at a time.
//
// A restore lands whole or changes nothing: the file is loaded into a database of its own
// beside the live one (`<base>_restauration`, on the same server), the migration scripts are
// replayed there, the result is held against the schema this version works with
// (SchemaReference), and only when all of that succeeded do the tables change places with the
// live ones, in one RENAME TABLE: the live tables leave, under their own names, for
// `<base>_remplacee`. The safety copy is dumped from them there, so it holds the database as
// it stood at the swap (what another workstation recorded during the load included), and they
// are dropped only once that copy is written whole. A failure or a cancellation before the
// swap leaves the live tables as they were; after it the restore goes to its end. Tables a
// stopped program left in `<base>_remplacee`, and the `ancienne_<n>` tables that the previous
// release swapped into `<base>_restauration` and dropped only afterwards, are copied before
// anything else.
//
// What a user asks for (a backup, a restore, a deletion) needs the right of the data page's
// tab that offers it, held by the signed-in user's account as stored at that moment; a refusal
// leaves its reason in dernierMessage(). The automatic dumps need none. The sign-in screen's
// restore, with nobody signed in, names the super administrator's account whose login and
// password it has just checked; that account, as stored, must be an active super
// administrator. With nobody signed in and no such account, nothing starts.
class SauvegardeService : public QObject {
    Q_OBJECT
public:
    SauvegardeService(
        CredentialsService *credentials, DatabaseService &db, const AuthService &auth,
        const EmplacementsSauvegarde &emplacements = EmplacementsSauvegarde::parDefaut(),
        QObject *parent = nullptr);
    // A dump still running when the program ends is stopped and its partial file removed.
    ~SauvegardeService() override;

    bool enCours() const { return _enCours; }
    bool restaurationEnCours() const { return _restaurationEnCours; }
    // A restore is under way, the copies it makes as dumps included.
    bool restaurationCommencee() const { return _restaurationEnCours || _restauration; }
    // Something is running that a cancellation would still stop: nothing once a restore has
    // swapped the live tables out, since only going on then leaves a whole database.
    bool annulable() const { return (_enCours || _restaurationEnCours) && !_basculee; }
    const std::optional<QString> &dernierMessage() const { return _dernierMessage; }
    const std::optional<QDateTime> &derniereSauvegarde() const { return _derniereSauvegarde; }
    const QString &intervalle() const { return _intervalle; }
    const EmplacementsSauvegarde &emplacements() const { return _emplacements; }
    // The copy of the database that the last successful restore replaced.
    const std::optional<QString> &copieSecurite() const { return _copieSecurite; }
    // " Copie de sécurité de la base remplacée : <fichier>." once a restore made that copy,
    // else empty: the success texts name it.
    QString mentionCopieSecurite() const;
    // What the screens say after a successful restore of a file.
    QString messageRestaurationReussie() const;

    // True when the dump tool is installed here: this workstation hosts the server.
    bool estDisponibleLocalement() const;

    void init();
    void sauvegarderMaintenant(std::function<void(std::optional<QString>)> fini = {});
    void sauvegarderAuto(std::function<void(bool)> fini = {});
    // A dump into a file of another service's own, outside the listed backups and their
    // retention (its folder is made owner-only like the backups folder).
    void sauvegarderVers(const QString &chemin, std::function<void(std::optional<QString>)> fini);
    // The file is read through first (AnalyseDump): one that is not a whole dump, or holds
    // anything a dump does not, is refused before anything of it runs. The client then runs
    // in its sandbox, without local-infile, and stops at the first error.
    // `superAdmin`: the account the sign-in screen has just checked, when nobody is signed in.
    void restaurer(const QString &chemin, std::function<void(bool)> fini = {},
                   std::optional<int> superAdmin = std::nullopt);
    void definirIntervalle(const QString &cle);
    void annuler();

    // The .sql files of the backups folder that are really there (not a link leading out).
    QList<QFileInfo> listeSauvegardes() const;
    void nettoyerVieilles();
    // False, with the reason in dernierMessage(), when refused (no right, or a path that is
    // not a file of the backups folder once its links and `..` are followed: nothing is
    // deleted then) or when the file exists and cannot be deleted.
    bool supprimer(const QString &chemin);
    // False when refused, or when a file could not be deleted (the others are).
    bool supprimerTout();

    // The time that must pass between two automatic dumps; none for "desactive".
    static std::optional<int> dureeIntervalle(const QString &cle);

signals:
    void changed();

private:
    bool refuserSiOccupe();
    // `chemin` is a file of the backups folder itself, compared where both really lead.
    bool estAElle(const QString &chemin) const;
    // True, with the reason in dernierMessage, when the signed-in user's stored account holds
    // none of `sousDroits`.
    bool refuserSansDroit(std::initializer_list<int> sousDroits);
    bool refuserSelon(const std::function<void(Connexion &)> &garde);
    // The same for a restore: the super administrator named, else the signed-in user.
    bool refuserRestauration(std::optional<int> superAdmin);
    QString motDePasse() const;
    QStringList compte() const;
    QString cheminManuel(bool securite = false) const;
    // Dumps into a temporary name and gives it the final one only after a clean end;
    // `avantPublication` runs just before that renaming.
    // `base`: another database of the server than the program's (the replaced tables).
    void _dump(const QString &chemin, std::function<void(std::optional<QString>)> fini,
               std::function<void()> avantPublication = {}, const QString &base = QString());
    void _verifierEtSauvegarderSiNecessaire();
    void _log(const QString &message) const;
    // The retention; `epargne` (the file just restored) is neither counted nor deleted.
    void nettoyer(const QString &epargne);
    // Reads the whole file through AnalyseDump before anything of it runs, a few megabytes
    // per turn of the event loop; `suite` gets false, with the message set and logged, when
    // the file is refused, unreadable or the restore cancelled meanwhile.
    void verifierDump(const QString &chemin, std::function<void(bool)> suite);
    void poursuivreVerification();
    // The database the file is loaded into before it replaces the live one.
    QString baseRestauration() const;
    // Where the live tables go at the swap, until their copy is written.
    QString baseRemplacee() const;
    // One run of the client with `sql` alone, connected to `base` when one is given.
    OutilMysql *executer(const QString &motDePasse, const QString &sql, const QString &base,
                         bool garderSortie);
    // The steps of a restore once its file is checked, in this order. A failure before the
    // swap sets the message ("Restauration échouée : …") and abandons: nothing of the live
    // tables changed.
    void preparerBase(const QString &motDePasse);
    void charger(const QString &motDePasse);
    void _rattraperMigrations(const QString &motDePasse, std::function<void(bool)> fini);
    void rejouerDepuis(int version, const QString &motDePasse, std::function<void(bool)> fini);
    void basculer(const QString &motDePasse);
    void echanger(const QString &motDePasse, const QStringList &actuelles,
                  const QStringList &restaurees);
    // Dumps the tables of `base` (baseRemplacee(), or the staging database holding what an
    // older release swapped out) as a manual backup, then empties it; `suite` gets none once
    // both are done, else why not (the tables then stay where they are).
    void copierLaissees(const QString &motDePasse, const QString &base,
                        std::function<void(std::optional<QString>)> suite);
    // Copies what stopped restores left in each of `bases` in turn, then loads the file; a
    // copy that fails or is cancelled ends the restore with the tables left where they were.
    void copierLaisseesPuisCharger(const QString &motDePasse, QStringList bases);
    bool annulationNotee();
    void echouer(const QString &raison);
    void noterAnnulation();
    // `base` dropped and created again, empty.
    static QString sqlBaseVide(const QString &base);
    void abandonner(const QString &motDePasse);
    // The staging database left empty, whatever happened; a failure there is only logged: the
    // next restore empties it again before it starts.
    void viderBaseRestauration(const QString &motDePasse, std::function<void()> suite);
    void terminerRestauration(bool ok);
    // Busy with a restore from here: no cancel request or message of an earlier one stands.
    void commencerRestauration();
    void finirRestauration(bool ok, const std::function<void(bool)> &fini);

    CredentialsService *_credentials;
    DatabaseService &_db;
    const AuthService &_auth;
    EmplacementsSauvegarde _emplacements;
    bool _enCours = false;
    bool _restaurationEnCours = false;
    std::optional<QString> _dernierMessage;
    std::optional<QDateTime> _derniereSauvegarde;
    QPointer<OutilMysql> _processus;
    QString _fichierPartiel; // the file the running dump writes
    bool _annulationDemandee = false;
    QString _intervalle = QStringLiteral("horaire");
    QTimer _timer;
    struct Verification {
        QFile fichier;
        AnalyseDump analyse;
        std::function<void(bool)> suite;
    };
    std::unique_ptr<Verification> _verification;
    // The restore under way once its file is checked: the file and the caller.
    struct Restauration {
        QString chemin;
        std::function<void(bool)> fini;
    };
    std::optional<Restauration> _restauration;
    // The live tables have been swapped out: the restore can no longer be cancelled.
    bool _basculee = false;
    std::optional<QString> _copieSecurite;
};
