// Time from process start to the sign-in window being drawn, beside a bare Qt program
// showing an empty window of the same size. Run through scripts/bench (private server).
#include "support/test_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

double lancer(const QString &programme, const QProcessEnvironment &env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(programme, {});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qFatal("%s did not end cleanly", qPrintable(programme));
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

double mediane(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int essais = argc > 1 ? std::atoi(argv[1]) : 15;
    const QString dossier = QCoreApplication::applicationDirPath();
    const QString korvanel = dossier + QStringLiteral("/../host/korvanel");
    const QString vide = dossier + QStringLiteral("/fenetre_vide");

    // A fresh install root that points at the private server, with its password handed
    // over the way the set-up does it.
    QTemporaryDir racine;
    QDir().mkpath(racine.filePath(QStringLiteral("config")));
    QDir().mkpath(racine.filePath(QStringLiteral("xdg")));
    const ParametresConnexion p = TestDatabase::parametres();
    QFile ini(racine.filePath(QStringLiteral("config/installation.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write(QStringLiteral("[General]\ndb_port=%1\n").arg(p.port).toUtf8());
    ini.close();
    QFile creds(racine.filePath(QStringLiteral("config/db_creds.json")));
    creds.open(QIODevice::WriteOnly);
    creds.write(QStringLiteral("{\"user_pwd\": \"%1\"}").arg(p.motDePasse).toUtf8());
    creds.close();
    // The private server speaks TLS only: the shop's authority goes with the password.
    QDir().mkpath(racine.filePath(QStringLiteral("config/tls")));
    QFile::copy(p.autoriteTls, racine.filePath(QStringLiteral("config/tls/ca.pem")));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KORVANEL_ROOT"), racine.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), racine.filePath(QStringLiteral("xdg")));
    env.insert(QStringLiteral("KORVANEL_QUITTER_APRES_AFFICHAGE"), QStringLiteral("1"));

    lancer(korvanel, env); // first run takes the password over
    lancer(vide, env);
    QList<double> tempsKorvanel, tempsVide;
    for (int i = 0; i < essais; ++i) {
        tempsKorvanel << lancer(korvanel, env);
        tempsVide << lancer(vide, env);
    }
    const double k = mediane(tempsKorvanel), v = mediane(tempsVide);
    std::printf("start-up to drawn sign-in window (median of %d): korvanel %.0f ms, bare Qt "
                "window %.0f ms, ratio %.2f (target <= 2)\n",
                essais, k, v, k / v);
    return 0;
}
