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
// The shop's certificate authority, against which the database server's certificate is
// checked; made by the server's workstation and copied to the others.
QString tlsAuthorityFile(); // <root>/config/tls/ca.pem
// Where the former version's Access database is first looked for: its usual folder and
// file name, at the root of C: on Windows, under the user's documents folder elsewhere.
QString ancienneBase();
} // namespace Paths
