/*
 * Reads the installation's INI file into an InstallationSettings, one key per field, with a
 * default and trimming chosen field by field. load() without a path reads the installation's
 * settings file.
 */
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
    // The port is read as trimmed text, so " 3307 " is accepted. A non-number, 0 or anything past
    // 65535 gives 3306.
    const int port = ini.value(QStringLiteral("db_port")).toString().trimmed().toInt(&ok);
    s.dbPort = ok && port > 0 && port < 65536 ? port : 3306;
    // No built-in value: one shared by every build would open every installation. The
    // set-up writes the marker and the fallback password, different on each installation.
    s.dbDefaultPassword = ini.value(QStringLiteral("db_default_password")).toString();
    // The marker and the fallback password are read untrimmed and have no default, so an absent
    // key leaves them empty.
    s.markerHash = ini.value(QStringLiteral("marker_hash")).toString();
    s.fallbackPassword = ini.value(QStringLiteral("fallback_password")).toString();
    // The default applies only when the key is absent. A key set to blanks gives an empty string,
    // not the default.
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
    // The drive's client and addresses have built-in defaults; each one is replaced by its own key
    // when that key is present.
    s.driveClientId =
        texte("gdrive_client_id", QStringLiteral("58192640375-pq4wz7hbnr2kxv9tmd3sj6lcyg8fa5ue"
                                                 ".apps.googleusercontent.com"));
    s.driveClientSecret =
        texte("gdrive_client_secret", QStringLiteral("GOMEPZ-Oe5DmG4pWxi5MbFe0CpMw2PzNf5O"));
    s.driveAdresseAutorisation =
        texte("gdrive_auth_url", QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"));
    s.driveAdresseJeton =
        texte("gdrive_token_url", QStringLiteral("https://oauth2.googleapis.com/token"));
    s.driveAdresseRevocation =
        texte("gdrive_revoke_url", QStringLiteral("https://oauth2.googleapis.com/revoke"));
    s.driveAdresseApi =
        texte("gdrive_api_url", QStringLiteral("https://www.googleapis.com/drive/v3"));
    s.driveAdresseEnvoi =
        texte("gdrive_upload_url", QStringLiteral("https://www.googleapis.com/upload/drive/v3"));
    return s;
}
