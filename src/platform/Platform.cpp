/*
 * Defines the constructor, destructor and moves here, where every service type is complete, so the
 * unique_ptr members can destroy them while the header only forward-declares those types.
 */
#include "platform/Platform.h"

#include "platform/AssetStore.h"
#include "platform/BoxStore.h"
#include "platform/Clipboard.h"
#include "platform/Environment.h"
#include "platform/FilePicker.h"
#include "platform/FileSystem.h"
#include "platform/GlobalHotkeys.h"
#include "platform/HttpClient.h"
#include "platform/LaunchAtLogin.h"
#include "platform/MultiWindowService.h"
#include "platform/ScreenCapture.h"
#include "platform/ScreenInfo.h"
#include "platform/SecretStore.h"
#include "platform/WindowManager.h"

Platform::Platform() = default;
Platform::~Platform() = default;
Platform::Platform(Platform&&) noexcept = default;
Platform& Platform::operator=(Platform&&) noexcept = default;
