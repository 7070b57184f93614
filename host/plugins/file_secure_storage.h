#pragma once

#include "platform/secure_storage.h"

#include <QJsonObject>
#include <QString>

// Secrets kept in a JSON file that only its owner may read or write (mode 0600), for
// machines where no desktop secret service answers.
class FileSecureStorage : public SecureStorage {
public:
    explicit FileSecureStorage(const QString &path);

    std::optional<QString> read(const QString &key) override;
    void write(const QString &key, const QString &value) override;
    void remove(const QString &key) override;

    const QString &path() const { return _path; }

private:
    QJsonObject load() const;
    void save(const QJsonObject &object) const;

    QString _path;
};
