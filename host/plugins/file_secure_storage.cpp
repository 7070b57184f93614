/*
 * Keeps secrets as the string values of one JSON object in a single file. Each call to read, write
 * or remove goes through load(), changes the object in memory, and then calls save(), so the whole
 * file is rewritten every time. A missing file reads as an empty object, so nothing has to be
 * created before the first write.
 */
#include "file_secure_storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace {
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

FileSecureStorage::FileSecureStorage(const QString &path) : _path(path) {}

QJsonObject FileSecureStorage::load() const {
    QFile f(_path);
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        throw SecureStorageError(QStringLiteral("Lecture impossible : ") + f.errorString());
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    // Both broken JSON and valid JSON that is not an object, such as an array, throw.
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw SecureStorageError(QStringLiteral("Fichier de secrets illisible : ") + _path);
    return doc.object();
}

void FileSecureStorage::save(const QJsonObject &object) const {
    // Creates the parent folders first, so that a first save into a new directory can open its
    // file.
    QDir().mkpath(QFileInfo(_path).absolutePath());
    QSaveFile f(_path);
    if (!f.open(QIODevice::WriteOnly))
        throw SecureStorageError(QStringLiteral("Écriture impossible : ") + f.errorString());
    // Restrict the temporary file before any secret is written into it.
    f.setPermissions(kOwnerOnly);
    f.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    // QSaveFile replaces the real file only on commit, so a failed save leaves the previous
    // secrets in place.
    if (!f.commit())
        throw SecureStorageError(QStringLiteral("Écriture impossible : ") + f.errorString());
    QFile::setPermissions(_path, kOwnerOnly);
}

std::optional<QString> FileSecureStorage::read(const QString &key) {
    const QJsonObject object = load();
    const auto it = object.constFind(key);
    // A key holding a number, or any other value that is not a string, reads as absent.
    if (it == object.constEnd() || !it->isString())
        return std::nullopt;
    return it->toString();
}

void FileSecureStorage::write(const QString &key, const QString &value) {
    QJsonObject object = load();
    object.insert(key, value);
    save(object);
}

void FileSecureStorage::remove(const QString &key) {
    QJsonObject object = load();
    // An absent key saves nothing, so removing a key from a missing file does not create the file.
    if (!object.contains(key))
        return;
    object.remove(key);
    save(object);
}
