#pragma once

#include <QString>

// The install root and its fixed subfolders. The root is KORVANEL_ROOT when set,
// else ~/.local/share/korvanel.
namespace Paths {
QString racine();
QString configDir();
QString backupsDir();
QString logsDir();
QString exportsDir();
QString migrationsDir();
QString mysqlBinDir();
QString credsHandOverFile();        // <root>/config/db_creds.json
QString installationSettingsFile(); // <root>/config/installation.ini
// Where the former version's Access database is first looked for: its usual folder and
// file name, under the user's documents folder.
QString ancienneBase();
} // namespace Paths
