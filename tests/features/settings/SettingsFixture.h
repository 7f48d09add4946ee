#pragma once

#include "app/AiServiceSetup.h"
#include "features/settings/SettingsModal.h"
#include "platform/Environment.h"

#include "FakeFilePicker.h"
#include "MapEnvironment.h"
#include "ShellFixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

// A main window's services whose configuration lies in a private XDG_CONFIG_HOME (so saving
// from the settings writes a real config.json and a real autostart entry there), with the
// settings' AI service set-up and a pre-answered save dialog.
struct SettingsFixture {
    QTemporaryDir config;
    MapEnvironment* env = nullptr;
    ShellFixture f{[this](Platform& p) {
        auto e = std::make_unique<MapEnvironment>();
        e->values.insert(QStringLiteral("HOME"), config.path());
        e->values.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env = e.get();
        p.environment = std::move(e);
    }};
    FakeFilePicker files;
    AiServiceSetup ai{f.platform, [this] { return f.services.get(); }};

    AppState& state() { return f.state(); }
    // Saves `count` analyses over a few projects (each project keeps only its latest few).
    void saveAnalyses(int count) {
        for (int i = 0; i < count; ++i)
            f.save(QStringLiteral("analysis %1").arg(i), i,
                   QStringLiteral("project%1").arg(i % 4).repeated(4));
    }
    QString configFile() const { return QDir(config.path()).filePath("vellaro/config.json"); }
    QString autostartEntry() const {
        return QDir(config.path()).filePath("autostart/vellaro.desktop");
    }
    // Settings open on the state's tab, as the shell would show them.
    std::unique_ptr<SettingsModal> modal() {
        if (!state().settingsOpen())
            state().openSettings(state().settingsTab());
        auto m = std::make_unique<SettingsModal>(state(), SettingsModal::Inputs{&files, &ai});
        m->show();
        return m;
    }
};
