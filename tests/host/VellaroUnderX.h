#pragma once

// The real Vellaro under a private X server, driven with xdotool as a user would. What the
// program prints is kept: the tests wait on its log lines, and a failure shows them.
#include "TestSupport.h"
#include "XvfbServer.h"

#include <QPoint>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

class VellaroUnderX : public testing::Test {
protected:
    void SetUp() override {
        if (!x.isRunning())
            GTEST_SKIP() << "Xvfb is not available";
    }
    void TearDown() override { stop(); }

    // The program's environment: a private home on this X server.
    virtual QProcessEnvironment environment() const {
        return testing_support::privateEnvironment(home.path(), x.environment());
    }

    // Starts Vellaro and waits for its main window.
    void startProgram() {
        log.clear();
        vellaro.setProcessEnvironment(environment());
        vellaro.setProcessChannelMode(QProcess::MergedChannels);
        vellaro.start(QStringLiteral(VELLARO_PATH), {});
        ASSERT_TRUE(vellaro.waitForStarted());
        const auto found = x.waitForWindow(QStringLiteral("^Vellaro$"), 60000, &vellaro);
        ASSERT_TRUE(found) << failure();
        window = *found;
    }
    void stop() {
        if (vellaro.state() == QProcess::NotRunning)
            return;
        vellaro.terminate();
        if (!vellaro.waitForFinished(10000))
            vellaro.kill();
        vellaro.waitForFinished(5000);
    }

    // Waits for the condition while Vellaro runs, keeping what it prints; false at once when it
    // has ended.
    bool until(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        return testing_support::waitUntil(
                   [&] {
                       log += QString::fromLocal8Bit(vellaro.readAll());
                       return vellaro.state() == QProcess::NotRunning || condition();
                   },
                   limit) &&
               vellaro.state() == QProcess::Running;
    }
    bool logged(const QString& line) {
        return until([&] { return log.contains(line); });
    }
    std::string failure() {
        log += QString::fromLocal8Bit(vellaro.readAll());
        return (QStringLiteral("Vellaro ") + testing_support::describeProcess(vellaro) +
                QStringLiteral("\nlog:\n") + log)
            .toStdString();
    }

    void xdo(const QStringList& args) {
        ASSERT_TRUE(x.run(QStringLiteral("xdotool"), args)) << args.join(' ').toStdString();
    }
    // A click at a point of the main window.
    void clickAt(QPoint at) {
        xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
             QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
             QStringLiteral("1")});
    }
    void type(const QString& text) {
        xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    }
    // Key presses one after the other, each a name or a combination ("Tab", "ctrl+alt+s").
    void keys(const QStringList& names) {
        xdo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} +
            names);
    }
    // Lets the animations end, then keeps a picture of `what` ("root" for the whole screen,
    // or a window id).
    void keepPicture(const QString& what, const QString& file) const {
        QThread::msleep(600);
        x.run(QStringLiteral("import"), {QStringLiteral("-window"), what, file});
    }

    XvfbServer x;
    testing_support::TempDir home;
    QProcess vellaro;
    QString window;
    QString log;
};
