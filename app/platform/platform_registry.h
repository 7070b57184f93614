#pragma once

class SecureStorage;
class ScreenInfo;
class UrlLauncher;
class WindowManager;

// The native plug-ins the host registers before the app's entry point runs. The host
// owns them; the app only borrows them. Tests register fakes the same way.
class PlatformRegistry {
public:
    static PlatformRegistry &instance();

    void registerSecureStorage(SecureStorage *storage) { _secureStorage = storage; }
    SecureStorage *secureStorage() const { return _secureStorage; }

    void registerScreenInfo(ScreenInfo *info) { _screenInfo = info; }
    ScreenInfo *screenInfo() const { return _screenInfo; }

    void registerUrlLauncher(UrlLauncher *launcher) { _urlLauncher = launcher; }
    UrlLauncher *urlLauncher() const { return _urlLauncher; }

    void registerWindowManager(WindowManager *manager) { _windowManager = manager; }
    WindowManager *windowManager() const { return _windowManager; }

private:
    SecureStorage *_secureStorage = nullptr;
    ScreenInfo *_screenInfo = nullptr;
    UrlLauncher *_urlLauncher = nullptr;
    WindowManager *_windowManager = nullptr;
};
