/*
 * Carries the database passwords from the installation's hand-over JSON file into the secure
 * storage, then reads the application password back. init parses the file, writes each non-empty
 * password under its storage key, logs, and deletes the file. Any step that throws is handed to
 * Diagnostic::repondre with a fallback, so init itself returns normally and the later steps are
 * skipped. userPwd reads one key and gives none when there is no storage or the read throws.
 */
#include "credentials_service.h"

#include "core/utils/diagnostic.h"
#include "core/utils/paths.h"
#include "platform/platform_registry.h"
#include "platform/secure_storage.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace {

// Storage key names; userPwd reads only the user key.
const QString kUserPwd = QStringLiteral("korvanel_user_pwd");
const QString kRootPwd = QStringLiteral("korvanel_root_pwd");

// An absent member gives an empty string, which init then skips. A present member that is not text
// throws, and since both members are read before any write, nothing is stored.
QString membreTexte(const QJsonObject &o, const QString &cle) {
    const QJsonValue v = o.value(cle);
    if (v.isUndefined())
        return QString();
    if (!v.isString())
        throw std::runtime_error(
            QStringLiteral("« %1 » n'est pas un texte").arg(cle).toStdString());
    return v.toString();
}

} // namespace

// A null storage falls back to the registry's, which may itself be null; init and userPwd both
// test for that.
CredentialsService::CredentialsService(SecureStorage *storage, const QString &fichierRemise)
    : _storage(storage ? storage : PlatformRegistry::instance().secureStorage()),
      _fichier(fichierRemise.isEmpty() ? Paths::credsHandOverFile() : fichierRemise) {}

void CredentialsService::init() {
    QFile f(_fichier);
    // No file: returns without touching the storage or logging.
    if (!f.exists())
        return;
    Diagnostic::repondre(lcCredentials, "[Credentials] Erreur init: ", false, [&] {
        if (!_storage)
            throw std::runtime_error("aucun coffre de secrets");
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(f.errorString().toStdString());
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
        f.close();
        if (err.error != QJsonParseError::NoError)
            throw std::runtime_error(err.errorString().toStdString());
        if (!doc.isObject())
            throw std::runtime_error("le fichier ne contient pas un objet JSON");
        const QJsonObject o = doc.object();
        const QString root = membreTexte(o, QStringLiteral("root_pwd"));
        const QString user = membreTexte(o, QStringLiteral("user_pwd"));
        // An empty or absent password leaves whatever is already stored under that key.
        if (!root.isEmpty())
            _storage->write(kRootPwd, root);
        if (!user.isEmpty())
            _storage->write(kUserPwd, user);
        Diagnostic::ligne(lcCredentials,
                          QStringLiteral("[Credentials] Initialisé depuis db_creds.json"));
        // Removal comes after both writes: if it fails, the passwords are stored and the next
        // start reads the file and writes them again.
        if (!f.remove())
            throw std::runtime_error(f.errorString().toStdString());
        return true;
    });
}

std::optional<QString> CredentialsService::userPwd() {
    if (!_storage)
        return std::nullopt;
    return Diagnostic::repondre(lcCredentials,
                                "[Credentials] Lecture impossible : ", std::optional<QString>(),
                                [&] { return std::optional<QString>(_storage->read(kUserPwd)); });
}
