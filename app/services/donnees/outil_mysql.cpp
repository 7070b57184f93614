#include "outil_mysql.h"

#include "core/utils/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <mariadb_version.h>
#include <sys/stat.h>

namespace {

// A value of a client option file, quoted so that any character of a password survives.
QByteArray valeurOption(const QString &valeur) {
    QByteArray v = valeur.toUtf8();
    v.replace('\\', "\\\\");
    v.replace('"', "\\\"");
    return '"' + v + '"';
}

} // namespace

OutilMysql::OutilMysql(QObject *parent) : QObject(parent) {}

OutilMysql::~OutilMysql() {
    // Ending with the program (or its owner): the process's own signals must not reach
    // this object while its members are being destroyed.
    _processus.disconnect(this);
    if (_processus.state() != QProcess::NotRunning) {
        _processus.kill();
        _processus.waitForFinished(5000);
    }
}

OutilMysql *OutilMysql::lancer(const QString &programme, const QString &motDePasse,
                               const QStringList &arguments, const QString &fichierEntree,
                               bool garderSortie, QObject *parent) {
    auto *outil = new OutilMysql(parent);
    // Started on the next turn of the event loop, so the caller can connect first.
    QTimer::singleShot(0, outil, [=] {
        outil->demarrer(programme, motDePasse, arguments, fichierEntree, garderSortie);
    });
    return outil;
}

void OutilMysql::demarrer(const QString &programme, const QString &motDePasse,
                          const QStringList &arguments, const QString &fichierEntree,
                          bool garderSortie) {
    // Its own folder, which only this user can open: the option file and the plug-ins.
    _dossier =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/korvanel-XXXXXX"));
    const QString plugins = _dossier->filePath(QStringLiteral("plugins"));
    if (!_dossier->isValid() || !QDir().mkpath(plugins)) {
        finir(QStringLiteral("Dossier temporaire impossible à créer : ") + _dossier->errorString());
        return;
    }
    // The tools cannot be told which sign-in methods to accept, only where to load them
    // from: this folder offers the challenge-response one alone, so a server asking for the
    // password in clear (mysql_clear_password, dialog) gets a refusal.
    const QString ed25519 = QStringLiteral(MARIADB_PLUGINDIR "/client_ed25519.so");
    if (QFileInfo::exists(ed25519))
        QFile::link(ed25519, plugins + QStringLiteral("/client_ed25519.so"));
    QByteArray options = "[client]\npassword=" + valeurOption(motDePasse) +
                         "\nplugin-dir=" + valeurOption(plugins) + "\n";
    const QString autorite = Paths::tlsAuthorityFile();
    if (QFileInfo::exists(autorite))
        options += "ssl-ca=" + valeurOption(autorite) + "\nssl-verify-server-cert\n";
    QFile fichierOptions(_dossier->filePath(QStringLiteral("client.cnf")));
    if (!fichierOptions.open(QIODevice::WriteOnly) ||
        !fichierOptions.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        fichierOptions.write(options) != options.size() || !fichierOptions.flush()) {
        finir(QStringLiteral("Fichier d'options impossible à créer : ") +
              fichierOptions.errorString());
        return;
    }
    fichierOptions.close();

    if (!fichierEntree.isEmpty()) {
        // The tool reads the file itself as its standard input: nothing passes through
        // this process, so even a large dump is never held in memory.
        QFile entree(fichierEntree);
        if (!entree.open(QIODevice::ReadOnly)) {
            finir(QStringLiteral("Lecture impossible de %1 : %2")
                      .arg(fichierEntree, entree.errorString()));
            return;
        }
        _processus.setStandardInputFile(fichierEntree);
    }

    if (!garderSortie)
        _processus.setStandardOutputFile(QProcess::nullDevice());
    // A dump holds every password hash of the accounts: nobody else may read it.
    _processus.setChildProcessModifier([] { ::umask(077); });
    connect(&_processus, &QProcess::readyReadStandardError, this,
            [this] { _erreurs += _processus.readAllStandardError(); });
    connect(&_processus, &QProcess::readyReadStandardOutput, this,
            [this] { _sortie += _processus.readAllStandardOutput(); });
    connect(&_processus, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            finir(QStringLiteral("Impossible de lancer %1 : %2")
                      .arg(_processus.program(), _processus.errorString()));
    });
    connect(&_processus, &QProcess::finished, this, [this](int, QProcess::ExitStatus statut) {
        _erreurs += _processus.readAllStandardError();
        _sortie += _processus.readAllStandardOutput();
        finir(statut == QProcess::CrashExit
                  ? QStringLiteral("%1 s'est arrêté brutalement").arg(_processus.program())
                  : QString());
    });

    _processus.start(programme, QStringList{QStringLiteral("--defaults-extra-file=") +
                                            _dossier->filePath(QStringLiteral("client.cnf"))} +
                                    arguments);
    if (fichierEntree.isEmpty())
        _processus.closeWriteChannel();
}

void OutilMysql::tuer() {
    if (_processus.state() != QProcess::NotRunning)
        _processus.kill();
}

void OutilMysql::finir(const QString &exception) {
    if (_fini)
        return;
    _fini = true;
    Resultat r;
    r.code = _processus.exitCode();
    r.erreurs = QString::fromUtf8(_erreurs);
    r.sortie = QString::fromUtf8(_sortie);
    r.exception = exception;
    if (_processus.state() != QProcess::NotRunning) {
        _processus.kill();
        _processus.waitForFinished(2000);
    }
    _dossier.reset(); // the option file and its folder go with the run
    emit termine(r);
    deleteLater();
}
