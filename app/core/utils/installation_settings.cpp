#include "installation_settings.h"

#include "paths.h"

#include <QSettings>

InstallationSettings InstallationSettings::load() {
    return load(Paths::installationSettingsFile());
}

InstallationSettings InstallationSettings::load(const QString &file) {
    const QSettings ini(file, QSettings::IniFormat);
    InstallationSettings s;
    bool ok = false;
    const int port = ini.value(QStringLiteral("db_port")).toString().trimmed().toInt(&ok);
    s.dbPort = ok && port > 0 && port < 65536 ? port : 3306;
    s.dbDefaultPassword =
        ini.value(QStringLiteral("db_default_password"), QStringLiteral("MirthPal@Venku6281%"))
            .toString();
    s.markerHash =
        ini.value(QStringLiteral("marker_hash"), QStringLiteral("$2y$10$driftcanvas")).toString();
    s.fallbackPassword =
        ini.value(QStringLiteral("fallback_password"), QStringLiteral("vorbe")).toString();
    return s;
}
