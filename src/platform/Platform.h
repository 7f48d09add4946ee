#pragma once

#include "platform/AppConfig.h"

#include <memory>

class AssetStore;
class BoxStore;
class Clipboard;
class FilePicker;
class Environment;
class FileSystem;
class GlobalHotkeys;
class HttpClient;
class LaunchAtLogin;
class MultiWindowService;
class ScreenCapture;
class ScreenInfo;
class SecretStore;
class WindowManager;

// The platform services of one engine. The host program registers the plug-ins (multi-window
// service, screen information, window manager, ...) for every engine it creates; the library's
// entry point adds what it makes itself (environment, configuration, box store) unless a test
// has put fakes there first.
struct Platform {
    Platform();
    ~Platform();
    Platform(Platform&&) noexcept;
    Platform& operator=(Platform&&) noexcept;

    // Registered by the host, in this order.
    std::unique_ptr<MultiWindowService> multiWindow;
    std::unique_ptr<FilePicker> filePicker;
    std::unique_ptr<GlobalHotkeys> hotkeys;
    std::unique_ptr<ScreenInfo> screen;
    std::unique_ptr<WindowManager> windowManager;
    std::unique_ptr<Clipboard> clipboard;
    std::unique_ptr<ScreenCapture> screenCapture;

    // Made by the library.
    std::unique_ptr<Environment> environment;
    std::unique_ptr<BoxStore> boxes;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<AssetStore> assets;
    std::shared_ptr<const FileSystem> fileSystem;
    std::unique_ptr<LaunchAtLogin> launchAtLogin;
    // The desktop keyring for saved keys; absent: keys are kept in config.json.
    std::unique_ptr<SecretStore> secrets;
    // Where the signed-in account's session secret is remembered: the keyring, else a private
    // file in the data directory. Absent: every start asks for the password.
    std::unique_ptr<SecretStore> sessionSecrets;
    AppConfig config;
};
