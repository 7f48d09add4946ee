#pragma once

#include "platform/LaunchAtLogin.h"

#include <QString>

class Environment;

// Launch at login through the XDG autostart folder: the entry
// $XDG_CONFIG_HOME/autostart/vellaro.desktop (~/.config when that is unset) starts `program`
// when the session starts. On means the entry exists.
class XdgAutostart final : public LaunchAtLogin {
public:
    XdgAutostart(const Environment& environment, QString program);

    QString entryPath() const;
    bool isEnabled() const override;
    Result<void> setEnabled(bool on) override;

    // The Exec value that runs `program` with no arguments, quoted as desktop entries need.
    static QString execValue(const QString& program);

private:
    const Environment& m_environment;
    QString m_program;
};
