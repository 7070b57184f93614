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
    const auto texte = [&ini](const char *cle, const QString &defaut = QString()) {
        return ini.value(QLatin1String(cle), defaut).toString().trimmed();
    };
    s.premierLogin = texte("first_admin_login", QStringLiteral("admin"));
    s.adresseVerificationMaj = texte("update_check_url");
    s.contactWhatsapp = texte("contact_whatsapp");
    s.contactEmail = texte("contact_email");
    s.contactTelephone = texte("contact_telephone");
    s.contactSiteWeb = texte("contact_site_web");
    // Not trimmed: blanks may belong to a password.
    s.motDePasseAncienneBase =
        ini.value(QStringLiteral("legacy_db_password"), QStringLiteral("tarplow")).toString();
    s.dossierLecteurAccess = texte("legacy_reader_dir");
    return s;
}
