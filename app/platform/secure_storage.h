#pragma once

#include <QString>
#include <optional>
#include <stdexcept>

// Failure of the operating system's protected secret store.
class SecureStorageError : public std::runtime_error {
public:
    explicit SecureStorageError(const QString &message)
        : std::runtime_error(message.toStdString()) {}
};

// The protected secret store the host provides (database passwords, drive tokens).
class SecureStorage {
public:
    virtual ~SecureStorage() = default;
    // The stored value, or none when the key holds nothing. Throws SecureStorageError.
    virtual std::optional<QString> read(const QString &key) = 0;
    // Throws SecureStorageError.
    virtual void write(const QString &key, const QString &value) = 0;
    // Throws SecureStorageError; removing an absent key is not an error.
    virtual void remove(const QString &key) = 0;
};
