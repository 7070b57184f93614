/*
 * Runs the database dump tool for manual, automatic and explicit-path backups, and manages the
 * files of the backups folder. Every dump goes through _dump, which refuses while another backup
 * or restore runs and writes to a ".part" file beside the target. The file is renamed into place
 * only when the tool exited with code 0 and no cancel was asked; the outcome reaches the caller's
 * callback, the changed signal and _dernierMessage. A one-minute timer started by init runs an
 * automatic dump once the chosen interval has passed since the last success. Listing and deleting
 * accept only files whose real path lies directly in the backups folder.
 */
#include "sauvegarde_service.h"

#include "core/utils/causes_echec.h"
#include "core/utils/diagnostic.h"
#include "core/utils/installation_settings.h"
#include "core/utils/paths.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/acces/credentials_service.h"
#include "services/acces/garde_acces.h"
#include "services/base/connexion.h"
#include "services/base/database_service.h"
#include "services/donnees/outil_mysql.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <cstdio>

namespace {

const QString kOccupe = QStringLiteral("Une sauvegarde ou restauration est déjà en cours.");
const QString kCleIntervalle = QStringLiteral("korvanel_intervalle_local");
// The number of manual backups nettoyer keeps; older ones beyond it are removed.
constexpr int kGardees = 10;

// Replaces the target in one step, so a backup name never holds a half-written dump.
bool publier(const QString &temporaire, const QString &cible) {
    // Returns false when the rename fails, and the temporary file then keeps its own name.
    return std::rename(QFile::encodeName(temporaire).constData(),
                       QFile::encodeName(cible).constData()) == 0;
}

// Why the dump tool failed, in French, from what it printed: the system's error number of a
// file it could not write ("Got errno 28 on write", "Errcode: 13"), a server it could not
// reach or that refused it, else its own first line.
QString raisonDump(const QString &erreurs, int code, const QString &dossier) {
    static const QRegularExpression numero(QStringLiteral("(?:errno:? |Errcode: )(\\d+)"));
    static const QRegularExpression serveur(QStringLiteral("Got error: (\\d+)"));
    // The system's error number goes to CausesEchec::ecriture with the folder: "Got errno 28 on
    // write" passes 28.
    if (const QRegularExpressionMatch m = numero.match(erreurs); m.hasMatch())
        return CausesEchec::ecriture(m.captured(1).toInt(), dossier,
                                     QStringLiteral("la sauvegarde n'a pas pu être écrite"));
    if (const QRegularExpressionMatch m = serveur.match(erreurs); m.hasMatch()) {
        const int n = m.captured(1).toInt();
        // Server codes 1044 and 1045 give the access-refused text and codes from 2000 to 2999 the
        // unreachable one; any other code falls through to the tool's first line.
        if (n == 1044 || n == 1045)
            return QStringLiteral("Accès refusé par le serveur de base de données : la "
                                  "sauvegarde n'a pas pu être faite.");
        if (n >= 2000 && n < 3000)
            return QStringLiteral("Serveur de base de données injoignable : la sauvegarde "
                                  "n'a pas pu être faite.");
    }
    QString ligne = erreurs.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
    // The tool starts each line with its own name.
    static const QRegularExpression nomOutil(QStringLiteral("^[\\w./-]*(?:dump|mysql)\\w*: "));
    // The prefix pattern strips the tool's name, so "mariadb-dump: Couldn't find table" with code
    // 2 becomes "Échec mysqldump (code 2) : Couldn't find table".
    ligne.remove(nomOutil);
    const QString echec = QStringLiteral("Échec mysqldump (code %1)").arg(code);
    return ligne.isEmpty() ? echec : echec + QStringLiteral(" : ") + ligne;
}

} // namespace

EmplacementsSauvegarde EmplacementsSauvegarde::parDefaut() {
    EmplacementsSauvegarde e;
    e.dossierSauvegardes = Paths::backupsDir();
    e.journal = Paths::logsDir() + QStringLiteral("/backup.log");
    e.outilDump = Paths::mysqlBinDir() + QStringLiteral("/mariadb-dump");
    e.client = Paths::mysqlBinDir() + QStringLiteral("/mariadb");
    e.dossierMigrations = Paths::migrationsDir();
    e.port = InstallationSettings::load().dbPort;
    return e;
}

SauvegardeService::SauvegardeService(CredentialsService *credentials, DatabaseService &db,
                                     const AuthService &auth,
                                     const EmplacementsSauvegarde &emplacements, QObject *parent)
    : QObject(parent), _credentials(credentials), _db(db), _auth(auth),
      _emplacements(emplacements) {
    // The timer ticks every minute; _verifierEtSauvegarderSiNecessaire decides whether a backup is
    // due.
    _timer.setInterval(60 * 1000);
    connect(&_timer, &QTimer::timeout, this, [this] { _verifierEtSauvegarderSiNecessaire(); });
}

SauvegardeService::~SauvegardeService() {
    // A restore cut short by the end of the program has not touched the live tables unless
    // its swap already ran; the next restore drops what it left in the staging database.
    if (_restaurationEnCours)
        _log(QStringLiteral("Restauration interrompue par la fermeture du programme"));
    if (!_processus)
        return;
    // Stopped before its file goes, so nothing writes it again afterwards.
    delete _processus.data();
    // Only a running dump leaves a ".part" file, and _fichierPartiel holds its path until the dump
    // ends.
    if (_enCours) {
        QFile::remove(_fichierPartiel);
        _log(QStringLiteral("Sauvegarde interrompue par la fermeture du programme"));
    }
}

bool SauvegardeService::estDisponibleLocalement() const {
    return QFileInfo::exists(_emplacements.outilDump);
}

std::optional<int> SauvegardeService::dureeIntervalle(const QString &cle) {
    static const QHash<QString, int> durees{
        {QStringLiteral("5min"), 300},        {QStringLiteral("10min"), 600},
        {QStringLiteral("quart_heure"), 900}, {QStringLiteral("demi_heure"), 1800},
        {QStringLiteral("horaire"), 3600},    {QStringLiteral("3h"), 10800},
        {QStringLiteral("6h"), 21600},        {QStringLiteral("12h"), 43200},
        {QStringLiteral("quotidien"), 86400}, {QStringLiteral("hebdomadaire"), 604800}};
    // "desactive" turns automatic backups off; an unknown key falls back to one day, so "2h" gives
    // 86400 seconds.
    if (cle == QLatin1String("desactive"))
        return std::nullopt;
    return durees.value(cle, 86400);
}

void SauvegardeService::_log(const QString &message) const {
    QFile f(_emplacements.journal);
    // Logging is skipped when the log folder is missing or the file cannot be opened; _log never
    // creates the folder.
    if (!QFileInfo(_emplacements.journal).dir().exists())
        return;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    f.write((QStringLiteral("[") +
             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
             QStringLiteral("] ") + message + QLatin1Char('\n'))
                .toUtf8());
}

QString SauvegardeService::motDePasse() const {
    // The stored password is used when present and not empty; otherwise the installation's default
    // is used, also when no credentials service was given.
    const std::optional<QString> stocke = _credentials ? _credentials->userPwd() : std::nullopt;
    if (stocke && !stocke->isEmpty())
        return *stocke;
    return InstallationSettings::load().dbDefaultPassword;
}

QStringList SauvegardeService::compte() const {
    // Connects as korvanel_user over TCP to the local address, on the configured port.
    return {QStringLiteral("-u"), QStringLiteral("korvanel_user"), QStringLiteral("-h"),
            QStringLiteral("127.0.0.1"), QStringLiteral("--port=%1").arg(_emplacements.port)};
}

bool SauvegardeService::refuserSiOccupe() {
    if (!_enCours && !_restaurationEnCours)
        return false;
    // The refusal leaves its message for the screen and emits changed, so the caller only has to
    // stop.
    _dernierMessage = kOccupe;
    emit changed();
    return true;
}

bool SauvegardeService::refuserSansDroit(std::initializer_list<int> sousDroits) {
    // The access check runs inside a transaction, and any exception it throws becomes the refusal
    // message.
    return refuserSelon([&](Connexion &cx) { GardeAcces::exigerUnDe(cx, _auth, sousDroits); });
}

bool SauvegardeService::refuserSelon(const std::function<void(Connexion &)> &garde) {
    try {
        _db.transaction(garde);
        return false;
    } catch (const std::exception &e) {
        const QString raison = Diagnostic::pourEcran(e).message;
        // An exception without a screen message still gives a fixed text, so a refusal always says
        // something.
        _dernierMessage =
            raison.isEmpty() ? QStringLiteral("Vérification des droits impossible.") : raison;
        emit changed();
        return true;
    }
}

QString SauvegardeService::cheminManuel(bool securite) const {
    const QDateTime maintenant = QDateTime::currentDateTime();
    const QString prefixe = _emplacements.dossierSauvegardes + QStringLiteral("/korvanel_");
    // Names follow korvanel_yyyy-MM-dd_HHmm.sql, so two manual backups in the same minute share a
    // name, and the later takes the earlier's place.
    const QString chemin =
        prefixe + maintenant.toString(QStringLiteral("yyyy-MM-dd_HHmm")) + QStringLiteral(".sql");
    // A restore's safety copy never replaces another file (the very file being restored,
    // perhaps, or the copy of the tables an interrupted restore left, made a moment before).
    if (!securite || !QFileInfo::exists(chemin))
        return chemin;
    const QString seconde = prefixe + maintenant.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    QString libre = seconde + QStringLiteral(".sql");
    // The name with seconds is tried first, then _2, _3 and on until a name is free.
    for (int n = 2; QFileInfo::exists(libre); ++n)
        libre = seconde + QStringLiteral("_%1.sql").arg(n);
    return libre;
}

void SauvegardeService::_dump(const QString &chemin,
                              std::function<void(std::optional<QString>)> fini,
                              std::function<void()> avantPublication, const QString &base) {
    // A refused dump gives no path to its callback, like every failed one.
    if (refuserSiOccupe()) {
        if (fini)
            fini(std::nullopt);
        return;
    }
    _enCours = true;
    _annulationDemandee = false;
    _dernierMessage.reset();
    emit changed();

    const QString temporaire = chemin + QStringLiteral(".part");
    _fichierPartiel = temporaire;
    // Every outcome from here ends through terminer, which clears the running state before the
    // caller's callback sees the result.
    auto terminer = [this, fini](std::optional<QString> resultat) {
        _enCours = false;
        _processus.clear();
        _fichierPartiel.clear();
        emit changed();
        if (fini)
            fini(resultat);
    };
    const QString mdp = motDePasse();
    // The dumps hold every password hash of the accounts: the folder is its owner's alone.
    if (!QDir().mkpath(_emplacements.dossierSauvegardes) ||
        !QFile::setPermissions(_emplacements.dossierSauvegardes, QFileDevice::ReadOwner |
                                                                     QFileDevice::WriteOwner |
                                                                     QFileDevice::ExeOwner)) {
        const QString texte = QStringLiteral("Dossier de sauvegarde impossible à créer : ") +
                              _emplacements.dossierSauvegardes;
        _dernierMessage = texte;
        _log(QStringLiteral("EXCEPTION dump: ") + texte);
        terminer(std::nullopt);
        return;
    }
    // Dumps the given database, or the configured one when base is empty, into the temporary file
    // through --result-file.
    const QStringList arguments =
        compte() + QStringList{QStringLiteral("--single-transaction"),
                               QStringLiteral("--routines"),
                               QStringLiteral("--triggers"),
                               QStringLiteral("--events"),
                               QStringLiteral("--default-character-set=utf8mb4"),
                               QStringLiteral("--result-file=") + temporaire,
                               base.isEmpty() ? _emplacements.base : base};
    // The password is handed to OutilMysql::lancer apart from the argument list.
    _processus =
        OutilMysql::lancer(_emplacements.outilDump, mdp, arguments, QString(), false, this);
    connect(_processus, &OutilMysql::termine, this,
            [this, chemin, temporaire, terminer, avantPublication](const OutilMysql::Resultat &r) {
                // A requested cancel counts as a failure even when the tool exited with code 0.
                const bool reussi = !_annulationDemandee && r.exception.isEmpty() && r.code == 0;
                // Runs before the rename, so the automatic backup can move its previous copy aside
                // while the new dump still sits in its ".part" file.
                if (reussi && avantPublication)
                    avantPublication();
                if (reussi && !publier(temporaire, chemin)) {
                    const QString texte =
                        QStringLiteral("Impossible de nommer la sauvegarde ") + chemin;
                    QFile::remove(temporaire);
                    _dernierMessage = texte;
                    _log(QStringLiteral("EXCEPTION dump: ") + texte);
                    terminer(std::nullopt);
                    return;
                }
                // A failed or cancelled dump deletes its partial file, so the target keeps what it
                // held before.
                if (!reussi)
                    QFile::remove(temporaire);
                // The cancel is tested first, so a dump killed by annuler reports the cancel
                // rather than the tool's exit.
                if (_annulationDemandee) {
                    _dernierMessage = QStringLiteral("Sauvegarde annulée.");
                    _log(QStringLiteral("Sauvegarde annulée par l'utilisateur"));
                    terminer(std::nullopt);
                } else if (!r.exception.isEmpty()) {
                    _dernierMessage = r.exception;
                    _log(QStringLiteral("EXCEPTION dump: ") + r.exception);
                    terminer(std::nullopt);
                } else if (r.code != 0) {
                    _dernierMessage =
                        raisonDump(r.erreurs, r.code, QFileInfo(chemin).absolutePath());
                    _log(QStringLiteral("ERREUR mysqldump: ") + r.erreurs);
                    terminer(std::nullopt);
                } else {
                    // Only a successful dump moves _derniereSauvegarde, which the timer's interval
                    // check compares against.
                    _derniereSauvegarde = QDateTime::currentDateTime();
                    _dernierMessage.reset();
                    _log(QStringLiteral("Sauvegarde réussie: ") + chemin);
                    terminer(chemin);
                }
            });
}

void SauvegardeService::sauvegarderMaintenant(std::function<void(std::optional<QString>)> fini) {
    // The backup right, also for the cleaning tab's safety copy: without it no emptying.
    if (refuserSansDroit({SousDroit::DonneesSauvegarde})) {
        if (fini)
            fini(std::nullopt);
        return;
    }
    _dump(cheminManuel(), [this, fini](std::optional<QString> chemin) {
        // Old manual copies are pruned only after a successful manual backup.
        if (chemin)
            nettoyerVieilles();
        if (fini)
            fini(chemin);
    });
}

void SauvegardeService::sauvegarderAuto(std::function<void(bool)> fini) {
    const QString dossier = _emplacements.dossierSauvegardes;
    // The automatic backup always writes this one name, which nettoyer skips because it contains
    // "_auto".
    const QString courant = dossier + QStringLiteral("/korvanel_auto.sql");
    // The previous copy is rotated only once the new dump is complete, so a failed dump
    // can never replace the last good one.
    _dump(
        courant,
        [fini](std::optional<QString> chemin) {
            if (fini)
                fini(chemin.has_value());
        },
        [courant, dossier] {
            // The current copy becomes korvanel_auto_prev.sql just before the new one takes its
            // name, so one previous copy is kept.
            if (QFileInfo::exists(courant))
                publier(courant, dossier + QStringLiteral("/korvanel_auto_prev.sql"));
        });
}

void SauvegardeService::sauvegarderVers(const QString &chemin,
                                        std::function<void(std::optional<QString>)> fini) {
    // The target's folder is created and restricted to its owner here; the folder check inside
    // _dump concerns only the backups folder.
    const QString dossier = QFileInfo(chemin).absolutePath();
    QDir().mkpath(dossier);
    QFile::setPermissions(dossier,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    _dump(chemin, std::move(fini));
}

void SauvegardeService::init() {
    // The interval defaults to "horaire" when no value was stored.
    _intervalle = QSettings().value(kCleIntervalle, QStringLiteral("horaire")).toString();
    emit changed();
    _timer.start();
    // Checked once right away rather than at the first tick, so with no success yet in this run a
    // backup starts at launch, unless it is turned off or the tool is missing.
    _verifierEtSauvegarderSiNecessaire();
}

void SauvegardeService::_verifierEtSauvegarderSiNecessaire() {
    if (!estDisponibleLocalement())
        return;
    const std::optional<int> duree = dureeIntervalle(_intervalle);
    if (!duree)
        return;
    // With "horaire", a backup 59 minutes old makes this tick wait, while one 61 minutes old
    // starts a new dump.
    if (_derniereSauvegarde && _derniereSauvegarde->secsTo(QDateTime::currentDateTime()) < *duree)
        return;
    // If a dump or restore is already running, _dump refuses this one and sets the busy message.
    sauvegarderAuto();
}

void SauvegardeService::definirIntervalle(const QString &cle) {
    _intervalle = cle;
    // Stored so init reads it back at the next start; the next tick already uses it.
    QSettings().setValue(kCleIntervalle, cle);
    emit changed();
}

void SauvegardeService::annuler() {
    if (!annulable())
        return;
    // The flag is set before the process is killed, so the finish handler reports a cancel.
    _annulationDemandee = true;
    if (_processus)
        _processus->tuer();
}

bool SauvegardeService::estAElle(const QString &chemin) const {
    // The backups folder's real path is empty when the folder does not exist, and then nothing
    // counts as one of its backups.
    const QString dossier = QFileInfo(_emplacements.dossierSauvegardes).canonicalFilePath();
    if (dossier.isEmpty())
        return false;
    const QFileInfo f(chemin);
    // Where the path really leads: through its links and `..`, the file's own link included.
    QString reel;
    if (f.exists()) {
        if (f.isDir())
            return false;
        reel = f.canonicalFilePath();
    } else {
        const QString parent = QFileInfo(f.absolutePath()).canonicalFilePath();
        // A file not there yet needs an existing parent folder; a name that is empty or ".." is
        // refused.
        if (parent.isEmpty() || f.fileName().isEmpty() || f.fileName() == QLatin1String(".."))
            return false;
        reel = parent + QLatin1Char('/') + f.fileName();
    }
    // Only a file directly in the folder passes: dossier/sous/x.sql is refused.
    return QFileInfo(reel).absolutePath() == dossier;
}

QList<QFileInfo> SauvegardeService::listeSauvegardes() const {
    QList<QFileInfo> fichiers;
    const QDir dossier(_emplacements.dossierSauvegardes);
    if (!dossier.exists())
        return fichiers;
    // QDir::Time sorts newest first, which is the order nettoyer relies on to keep the latest
    // copies.
    for (const QFileInfo &f : dossier.entryInfoList(QDir::Files, QDir::Time))
        if (f.fileName().endsWith(QLatin1String(".sql"), Qt::CaseInsensitive) &&
            estAElle(f.absoluteFilePath()))
            fichiers.append(f);
    return fichiers;
}

void SauvegardeService::nettoyerVieilles() {
    nettoyer(QString());
}

void SauvegardeService::nettoyer(const QString &epargne) {
    const QString garde = epargne.isEmpty() ? QString() : QFileInfo(epargne).absoluteFilePath();
    int gardees = 0;
    for (const QFileInfo &f : listeSauvegardes()) {
        // Automatic copies and the spared file are never counted or removed, so with 12 manual
        // backups the two oldest are deleted.
        if (f.fileName().toLower().contains(QLatin1String("_auto")) ||
            f.absoluteFilePath() == garde)
            continue;
        if (++gardees > kGardees)
            QFile::remove(f.absoluteFilePath());
    }
}

bool SauvegardeService::supprimer(const QString &chemin) {
    if (refuserSansDroit({SousDroit::DonneesSauvegarde}))
        return false;
    if (!estAElle(chemin)) {
        _dernierMessage =
            QStringLiteral("Suppression refusée : %1 n'est pas une sauvegarde du dossier des "
                           "sauvegardes (%2). Rien n'a été supprimé.")
                .arg(QDir::toNativeSeparators(chemin),
                     QDir::toNativeSeparators(_emplacements.dossierSauvegardes));
        _log(QStringLiteral("Suppression refusée hors du dossier des sauvegardes : ") + chemin);
        emit changed();
        return false;
    }
    // A file that is already gone counts as deleted.
    if (!QFileInfo::exists(chemin) || QFile::remove(chemin))
        return true;
    _dernierMessage = QStringLiteral("Impossible de supprimer le fichier");
    emit changed();
    return false;
}

bool SauvegardeService::supprimerTout() {
    if (refuserSansDroit({SousDroit::DonneesSauvegarde}))
        return false;
    bool toutes = true;
    for (const QFileInfo &f : listeSauvegardes())
        toutes = QFile::remove(f.absoluteFilePath()) && toutes;
    if (!toutes) {
        _dernierMessage = QStringLiteral("Certains fichiers n'ont pas pu être supprimés");
        emit changed();
    }
    return toutes;
}
