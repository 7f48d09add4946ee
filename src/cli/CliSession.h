#pragma once

#include "cli/CliCommand.h"
#include "platform/Platform.h"

#include <memory>

class AppServices;
class AppState;

// A window's services and state over the data directory in use, for the commands that work
// as a window would: the configuration file (and --mock), the box store and the account
// picked with --user.
class CliSession {
public:
    // None after saying why (a store that does not open).
    static std::unique_ptr<CliSession> open(const CliContext& c, bool mock = false);
    // The environment, the desktop keyring and the configuration read as a window reads them
    // at its start (the keyring is asked only for the keys config.json says it keeps); what
    // cannot be used is said on standard error.
    static void configure(const CliContext& c, Platform& platform);
    ~CliSession();

    AppState& state() const;
    AppServices& services() const { return *m_services; }
    const Platform& platform() const { return m_platform; }
    const AppConfig& config() const { return m_platform.config; }

private:
    CliSession() = default;
    Platform m_platform;
    std::unique_ptr<AppServices> m_services;
};
