/*
 * Checks the JSON exchanged between windows. encodeState writes selectedHash before the project
 * list, and decodeState gives back the same projects in the same order, or an error. A missing
 * projects key decodes as an empty list, a wrong type anywhere fails, and two thousand projects
 * still decode.
 */
#include "app/WindowIpc.h"

#include <gtest/gtest.h>

namespace {

// Fixed dates keep the projects equal after a round trip; only the path differs between them.
ProjectContext project(const QString& path) {
    const auto when = LocalDateTime::fromLocal(QDate(2026, 12, 1), QTime(9, 0));
    return ProjectContext(path, QStringLiteral("Next.js"), {QStringLiteral("app/page.tsx")}, when,
                          when.addDays(2), 3, true);
}

TEST(WindowIpc, StateRoundTripsInOrder) {
    const QList<ProjectContext> projects = {project(QStringLiteral("/home/dev/shop")),
                                            project(QStringLiteral("/home/dev/blog"))};
    const QString text = windowIpc::encodeState(projects, QStringLiteral("abc"));
    EXPECT_TRUE(text.startsWith(QStringLiteral(R"({"selectedHash":"abc","projects":[{)")));
    const auto decoded = windowIpc::decodeState(text);
    ASSERT_TRUE(decoded) << decoded.error().toStdString();
    EXPECT_EQ(decoded->projects, projects);
    EXPECT_EQ(decoded->selectedHash, QStringLiteral("abc"));

    EXPECT_EQ(windowIpc::encodeState({}, std::nullopt), R"({"selectedHash":null,"projects":[]})");
    // Only selectedHash is present, yet decoding succeeds with no projects and no selection.
    const auto empty = windowIpc::decodeState(QStringLiteral(R"({"selectedHash":null})"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->projects.isEmpty());
    EXPECT_EQ(empty->selectedHash, std::nullopt);
}

TEST(WindowIpc, MalformedStatesFail) {
    for (const char* text : {"", "not json", "[]", R"({"projects":{}})", R"({"projects":[1]})",
                             R"({"projects":[],"selectedHash":7})", R"({"projects":"x"})"})
        EXPECT_FALSE(windowIpc::decodeState(QString::fromUtf8(text))) << text;
    // A large state is decoded, not refused for its size.
    QList<ProjectContext> many;
    // Two thousand projects with distinct paths, decoded in full rather than refused for size.
    for (int i = 0; i < 2000; ++i)
        many << project(QStringLiteral("/home/dev/p%1").arg(i));
    const auto decoded = windowIpc::decodeState(windowIpc::encodeState(many, std::nullopt));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->projects.size(), 2000);
}

} // namespace
