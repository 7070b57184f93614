/*
 * Sends each secret either to the desktop keychain through QtKeychain jobs or to an owner-only
 * JSON file. The choice is made by keychainAvailable(), which probes once on first use and caches
 * the answer for the object's lifetime. Every job runs synchronously inside a nested event loop
 * that gives up after five seconds. A missing entry reads as nullopt and deletes quietly; any
 * other keychain error throws SecureStorageError.
 */
#include "keychain_secure_storage.h"

#include "core/utils/paths.h"

#include <QDebug>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

// The service name under which every key of this class is stored in the keychain.
const QString kService = QStringLiteral("KORVANEL");

// Runs a keychain job to its end; the app's calls are synchronous and bounded.
QKeychain::Error runJob(QKeychain::Job &job) {
    QEventLoop loop;
    bool finished = false;
    // The flag also covers a job that finishes during start(); in that case the loop is never
    // entered.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    // Bounds the wait: if the job has not finished after 5000 ms, the loop quits and the call
    // reports OtherError.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    // Jobs here live on the caller's stack, so a job must not delete itself when it finishes.
    job.setAutoDelete(false);
    job.start();
    if (!finished)
        loop.exec();
    return finished ? job.error() : QKeychain::OtherError;
}

} // namespace

// The fallback file is secrets.json in the application's config directory.
KeychainSecureStorage::KeychainSecureStorage()
    : _fallback(Paths::configDir() + QStringLiteral("/secrets.json")) {}

bool KeychainSecureStorage::keychainAvailable() {
    // With no session bus address the answer is settled as "no" without running a job.
    if (_available < 0 && qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        // The desktop secret service answers only on a session bus; without one, asking
        // would only start a bus daemon for nothing.
        _available = 0;
        qDebug().noquote() << "[Credentials] Aucun trousseau système disponible ; secrets"
                           << "conservés dans" << _fallback.path()
                           << "(lisible par son seul propriétaire)";
    }
    if (_available < 0) {
        QKeychain::ReadPasswordJob probe(kService);
        probe.setKey(QStringLiteral("korvanel_probe"));
        // Reads a fixed probe key. EntryNotFound still counts as available, because it means the
        // service answered.
        const QKeychain::Error err = runJob(probe);
        _available = (err == QKeychain::NoError || err == QKeychain::EntryNotFound) ? 1 : 0;
        if (!_available)
            qDebug().noquote() << "[Credentials] Aucun trousseau système disponible ; secrets"
                               << "conservés dans" << _fallback.path()
                               << "(lisible par son seul propriétaire)";
    }
    // Once the answer is 0 it stays 0, and every later call goes to the file.
    return _available == 1;
}

std::optional<QString> KeychainSecureStorage::read(const QString &key) {
    if (!keychainAvailable())
        return _fallback.read(key);
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key);
    const QKeychain::Error err = runJob(job);
    // A missing entry gives nullopt, just as the fallback file does.
    if (err == QKeychain::EntryNotFound)
        return std::nullopt;
    if (err != QKeychain::NoError)
        throw SecureStorageError(job.errorString());
    return job.textData();
}

void KeychainSecureStorage::write(const QString &key, const QString &value) {
    if (!keychainAvailable())
        return _fallback.write(key, value);
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key);
    job.setTextData(value);
    if (runJob(job) != QKeychain::NoError)
        throw SecureStorageError(job.errorString());
}

void KeychainSecureStorage::remove(const QString &key) {
    if (!keychainAvailable())
        return _fallback.remove(key);
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(key);
    const QKeychain::Error err = runJob(job);
    // Deleting an entry that does not exist is not an error.
    if (err != QKeychain::NoError && err != QKeychain::EntryNotFound)
        throw SecureStorageError(job.errorString());
}
