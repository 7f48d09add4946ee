/*
 * Tests GnomeMotionSetting::read against a shell script named gsettings that the fixture puts
 * first on PATH; TearDown then restores the PATH saved at construction. Each Answer pairs a script
 * body with the expected result: stdout as printed, including its newline, or nullopt when the
 * script fails or is killed. The remaining tests cover a script that never ends and a PATH with no
 * gsettings at all.
 */
#include "platform/GnomeMotionSetting.h"

#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <signal.h>

using namespace std::chrono_literals;
using testing_support::await;

namespace {

// A `gsettings` of the test's own, first on PATH while the fixture lives; it notes its process
// id in "pid" beside it.
class FakeGsettings : public testing::Test {
protected:
    void TearDown() override { qputenv("PATH", m_path); }
    void install(const QByteArray& body) {
        const QString script =
            dir.write(QStringLiteral("bin/gsettings"),
                      "#!/bin/sh\necho $$ > \"$(dirname \"$0\")/pid\"\n" + body + "\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(dir.file(QStringLiteral("bin"))) + ":/usr/bin:/bin");
    }
    // PATH now names only a missing folder, so no gsettings can be found.
    void removeFromPath() { qputenv("PATH", QFile::encodeName(dir.file(QStringLiteral("none")))); }
    std::optional<qint64> pid() const {
        QFile file(dir.file(QStringLiteral("bin/pid")));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        // A file that is present but unparsable yields 0, not nullopt.
        return file.readAll().trimmed().toLongLong();
    }

    testing_support::TempDir dir;

private:
    QByteArray m_path = qgetenv("PATH");
};

struct Answer {
    const char* name;
    QByteArray body;
    std::optional<QString> read;
};

class GnomeMotionAnswers : public FakeGsettings, public testing::WithParamInterface<Answer> {};

TEST_P(GnomeMotionAnswers, GivesWhatGsettingsPrintsOrNone) {
    install(GetParam().body);
    GnomeMotionSetting setting(300ms);
    EXPECT_EQ(await(setting.read()), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GnomeMotionAnswers,
    testing::Values(Answer{"animationsOff", "echo false", QStringLiteral("false\n")},
                    Answer{"animationsOn", "echo true", QStringLiteral("true\n")},
                    Answer{"noSuchSchema", "echo 'No such schema' >&2; exit 1", std::nullopt},
                    Answer{"killed", "kill -9 $$", std::nullopt}),
    [](const testing::TestParamInfo<Answer>& info) { return std::string(info.param.name); });

TEST_F(FakeGsettings, AHungGsettingsGivesNoAnswerAndIsEnded) {
    install("exec sleep 30");
    GnomeMotionSetting setting(300ms);
    EXPECT_EQ(await(setting.read()), std::nullopt);
    ASSERT_TRUE(pid());
    // Ended and reaped: nothing of it is left.
    EXPECT_NE(::kill(pid_t(*pid()), 0), 0);
}

TEST_F(FakeGsettings, NoGsettingsGivesNoAnswer) {
    removeFromPath();
    GnomeMotionSetting setting;
    EXPECT_EQ(await(setting.read()), std::nullopt);
}

} // namespace
