/*
 * Joins fixed suffixes onto racine(), which reads the environment on every call, so nothing is
 * cached and each path follows the root's current value. The settings, credentials and certificate
 * files hang off configDir().
 */
#include "paths.h"

#include <QDir>
#include <QStandardPaths>

namespace Paths {

QString racine() {
    const QString env = qEnvironmentVariable("KORVANEL_ROOT");
    // An empty variable counts as unset; a set one goes through cleanPath, so a trailing slash or
    // doubled separator never ends up inside the joined paths.
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return QDir::homePath() + QStringLiteral("/.local/share/korvanel");
}

QString configDir() {
    return racine() + QStringLiteral("/config");
}
QString backupsDir() {
    return racine() + QStringLiteral("/backups");
}
QString logsDir() {
    return racine() + QStringLiteral("/logs");
}
QString exportsDir() {
    return racine() + QStringLiteral("/exports");
}
QString migrationsDir() {
    return racine() + QStringLiteral("/sql/migrations");
}
QString mysqlBinDir() {
    return racine() + QStringLiteral("/mysql/bin");
}
QString credsHandOverFile() {
    return configDir() + QStringLiteral("/db_creds.json");
}
QString installationSettingsFile() {
    return configDir() + QStringLiteral("/installation.ini");
}
QString tlsAuthorityFile() {
    return configDir() + QStringLiteral("/tls/ca.pem");
}
QString ancienneBase() {
#ifdef Q_OS_WIN
    return QStringLiteral("C:/BD KORVANEL/Données/DONNEES KORVANEL.accdb");
#else
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/BD KORVANEL/Données/DONNEES KORVANEL.accdb");
#endif
}

} // namespace Paths
