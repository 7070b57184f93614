#pragma once

class SecureStorage;

// The native plug-ins the host registers before the app's entry point runs. The host
// owns them; the app only borrows them. Tests register fakes the same way.
class PlatformRegistry {
public:
    static PlatformRegistry &instance();

    void registerSecureStorage(SecureStorage *storage) { _secureStorage = storage; }
    SecureStorage *secureStorage() const { return _secureStorage; }

private:
    SecureStorage *_secureStorage = nullptr;
};
