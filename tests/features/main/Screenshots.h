#pragma once

#include "features/main/AppShell.h"
#include "features/main/HomeDashboard.h"

#include "ShellFixture.h"

#include <QString>
#include <QWidget>

#include <memory>

// What the screenshot programs share: where the pictures go, and how one is taken.
namespace screenshots {

// Creates the folder.
void setOutputDir(const QString& dir);
// <output>/<name>.png
QString pathFor(const QString& name);
// Lets the event loop run for `ms` milliseconds, for animations and queued work to settle.
void pump(int ms);
// Renders the widget on the theme's background into <output>/<name>.png.
void save(QWidget& w, const QString& name);

// A shell over a fixture of its own, sized as the main window.
struct Shell {
    ShellFixture f;
    std::unique_ptr<AppShell> shell;

    void open(AppShell::Actions actions = {}) {
        shell = std::make_unique<AppShell>(f.state(), std::move(actions), nullptr, f.clock);
        shell->resize(1100, 720);
        shell->show();
        pump(60);
    }
    HomeDashboard* home() const { return qobject_cast<HomeDashboard*>(shell->sectionBody()); }
};

} // namespace screenshots
