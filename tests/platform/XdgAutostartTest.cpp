/*
 * Tests XdgAutostart, which writes and removes a login .desktop entry under a config directory
 * read from an injected MapEnvironment. The checks cover the entry path, isEnabled() following the
 * file on disk, repeated on and off calls, the fallback to HOME when XDG_CONFIG_HOME is relative,
 * the error when a file blocks the folder, and quoting of the Exec value.
 */
#include "platform/XdgAutostart.h"

#include "MapEnvironment.h"
#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using testing_support::TempDir;

namespace {

// On writes an entry the desktop accepts, off removes it, and the state is what is on disk.
TEST(XdgAutostart, OnWritesAValidEntryAndOffRemovesIt) {
    TempDir dir;
    MapEnvironment env;
    env.values[QStringLiteral("XDG_CONFIG_HOME")] = dir.file(QStringLiteral("config"));
    // The space in this path forces the Exec value into double quotes.
    const QString program = dir.file(QStringLiteral("my apps/Vellaro"));
    XdgAutostart autostart(env, program);
    EXPECT_EQ(autostart.entryPath(), dir.file(QStringLiteral("config/autostart/vellaro.desktop")));
    EXPECT_FALSE(autostart.isEnabled());

    const Result<void> on = autostart.setEnabled(true);
    ASSERT_TRUE(on) << on.error().toStdString();
    EXPECT_TRUE(autostart.isEnabled());
    QFile entry(autostart.entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=\"%1\"\n").arg(program))) << text.toStdString();
    // The entry is validated only where desktop-file-validate is installed. Otherwise only the
    // Exec line is checked.
    if (!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty()) {
        QProcess validate;
        validate.start(QStringLiteral("desktop-file-validate"), {autostart.entryPath()});
        ASSERT_TRUE(validate.waitForFinished(30000));
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();
    }

    // Turning it on again still succeeds, and turning it off then removes the single entry.
    ASSERT_TRUE(autostart.setEnabled(true)); // again: still one entry, still on
    ASSERT_TRUE(autostart.setEnabled(false));
    EXPECT_FALSE(autostart.isEnabled());
    EXPECT_FALSE(QFile::exists(autostart.entryPath()));
    EXPECT_TRUE(autostart.setEnabled(false)); // nothing to remove is no failure
}

TEST(XdgAutostart, WithoutAConfigHomeTheEntryGoesUnderHomeAndAFolderInTheWayIsReported) {
    TempDir dir;
    MapEnvironment env;
    env.values[QStringLiteral("HOME")] = dir.path();
    // A relative XDG_CONFIG_HOME is ignored, so the entry falls back to .config under HOME.
    env.values[QStringLiteral("XDG_CONFIG_HOME")] = QStringLiteral("relative/is/ignored");
    XdgAutostart autostart(env, QStringLiteral("/usr/bin/Vellaro"));
    EXPECT_EQ(autostart.entryPath(), dir.file(QStringLiteral(".config/autostart/vellaro.desktop")));
    dir.write(QStringLiteral(".config/autostart"), "a file where the folder should be");
    const Result<void> on = autostart.setEnabled(true);
    ASSERT_FALSE(on);
    EXPECT_EQ(on.error(), QStringLiteral("Vellaro cannot create the folder %1 for its login entry.")
                              .arg(dir.file(QStringLiteral(".config/autostart"))));
    EXPECT_FALSE(autostart.isEnabled());
}

// A plain path stays bare, and a space needs double quotes. A % is doubled to %%. A double quote
// or $ gets a backslash, and that backslash is itself doubled, so a"b becomes a\\"b in the file.
TEST(XdgAutostart, ExecQuotesWhatDesktopEntriesReserve) {
    const struct {
        const char* program;
        const char* exec;
    } cases[] = {
        {"/usr/bin/Vellaro", "/usr/bin/Vellaro"},
        {"/opt/my apps/Vellaro", "\"/opt/my apps/Vellaro\""},
        {"/opt/100%/Vellaro", "\"/opt/100%%/Vellaro\""},
        {"/opt/a\"b$c/Vellaro", "\"/opt/a\\\\\"b\\\\$c/Vellaro\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XdgAutostart::execValue(QString::fromUtf8(c.program)), QString::fromUtf8(c.exec))
            << c.program;
}

} // namespace
