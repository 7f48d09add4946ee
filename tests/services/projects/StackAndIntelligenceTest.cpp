/*
 * Checks the labels StackDetector::detect gives for small sets of path and text pairs, and what
 * ProjectIntelligenceService::analyze reports for snapshots built by FileService::buildFromRaw.
 * Each analysis test builds a snapshot, passes it with a project path, and compares fields of the
 * result: toolchain, package manager, source roots, entrypoints, important files, recommended
 * checks, risk flags and a summary whose project name is the last component of the path. The last
 * test pins the exact text of toPromptBlock for an empty result.
 */
#include "services/projects/FileService.h"
#include "services/projects/ProjectIntelligenceService.h"
#include "services/projects/StackDetector.h"

#include <gtest/gtest.h>

namespace {

// Each case pairs a set of files with the expected label, and the case name is streamed into any
// failure so the failing case can be told apart. The cases fix these rules. A Next.js dependency
// or config file wins over React, and react-dom alone names nothing. A manifest below the top
// level is still read, and its dependency names match in any case. A tailwind config counts only
// at the top level. Text matches Tailwind only in lower case but Bootstrap in any case.
TEST(StackDetector, Labels) {
    struct Case {
        const char* name;
        FileTexts files;
        const char* label;
    };
    const Case cases[] = {
        {"empty", {}, "Unknown"},
        {"vanilla", {{"index.html", ""}, {"app.js", ""}}, "Vanilla HTML/CSS/JS"},
        {"nextWinsOverReact",
         {{"package.json", R"({"dependencies": {"next": "14", "react": "18"}})"}},
         "Next.js"},
        {"reactTailwind",
         {{"package.json",
           R"({"dependencies": {"react": "18"}, "devDependencies": {"tailwindcss" : "3"}})"}},
         "React + Tailwind"},
        {"reactDomOnly", {{"package.json", R"({"dependencies": {"react-dom": "18"}})"}}, "Unknown"},
        {"nextConfigWithoutNext", {{"next.config.mjs", ""}, {"package.json", "{}"}}, "Next.js"},
        {"nestedManifestAndBootstrap",
         {{"web/package.json", R"({"dependencies": {"Vue": "3", "bootstrap": "5"}})"}},
         "Vue + Bootstrap"},
        {"tailwindConfigOnlyAtTop",
         {{"web/tailwind.config.js", ""}, {"package.json", R"({"svelte": "4"})"}},
         "Svelte"},
        {"capitalTailwindTextIgnored", {{"style.css", "/* Tailwind */"}}, "Unknown"},
        {"bootstrapAnyCase",
         {{"index.html", "<link href=BootStrap.css>"}},
         "Vanilla HTML/CSS/JS + Bootstrap"},
        {"tailwindText", {{"a.css", "@tailwind base;"}}, "Tailwind"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StackDetector::detect(c.files).toStdString(), c.label) << c.name;
}

// The project path ends with a slash, yet the summary still names notes_app, so a trailing
// separator is passed over. None of the three files is a test, which is what the single risk flag
// reports.
TEST(ProjectIntelligence, FlutterSnapshot) {
    const LoadedProject snapshot = FileService::buildFromRaw(
        {{"lib/main.dart", "void main() {}"}, {"lib/ui/theme.dart", ""}, {"pubspec.yaml", ""}});
    const ProjectIntelligence i =
        ProjectIntelligenceService::analyze(snapshot, QStringLiteral("/Users/a/notes_app/"));
    EXPECT_EQ(i.toolchain, QStringList({"Flutter"}));
    EXPECT_EQ(i.packageManager, "flutter pub");
    EXPECT_EQ(i.sourceRoots, QStringList({"lib"}));
    EXPECT_EQ(i.entrypoints, QStringList({"lib/main.dart"}));
    EXPECT_EQ(i.importantFiles,
              QStringList({"lib/main.dart", "lib/ui/theme.dart", "pubspec.yaml"}));
    EXPECT_EQ(i.recommendedChecks, QStringList({"flutter analyze", "flutter test"}));
    EXPECT_EQ(i.riskFlags, QStringList({"no tests detected in the selected snapshot"}));
    EXPECT_EQ(i.summary, "notes_app uses Flutter; key roots: lib.");
}

TEST(ProjectIntelligence, EmptySnapshot) {
    // A Windows path with backslashes still yields the name site, and an empty snapshot gives the
    // fallback text for every field.
    const ProjectIntelligence i = ProjectIntelligenceService::analyze({}, "C:\\work\\site");
    EXPECT_EQ(i.summary, "site uses unknown stack; key roots: no source roots detected.");
    EXPECT_EQ(i.packageManager, "Unknown");
    EXPECT_TRUE(i.toolchain.isEmpty());
    EXPECT_TRUE(i.importantFiles.isEmpty());
    EXPECT_EQ(i.recommendedChecks, QStringList({"run the smallest relevant check"}));
    EXPECT_EQ(i.riskFlags, QStringList({"no tests detected in the selected snapshot"}));
}

TEST(ProjectIntelligence, WebToolchainRootsChecksAndFlags) {
    // The assignment in page.tsx is the only text here that looks like a key, which matches the
    // count of one in the redaction flag. Src/x.ts differs from src only in case and is not merged
    // into it. lib/gemini.ts is the only file that can supply the last two toolchain entries.
    FileTexts files{{"package.json", R"({"dependencies": {"react": "18", "next": "14"}})"},
                    {"pnpm-lock.yaml", ""},
                    {"src/app/page.tsx", "const key = 'sk-ABCDEFGHIJKLMNOPQRSTUV';"},
                    {"Src/x.ts", ""},
                    {"tests/a.test.ts", ""},
                    {"vite.config.ts", ""},
                    {"lib/gemini.ts", "import hive"},
                    {"app.tsx", ""}};
    const LoadedProject snapshot = FileService::buildFromRaw(files);
    const ProjectIntelligence i = ProjectIntelligenceService::analyze(snapshot, "/w/web");
    EXPECT_EQ(i.toolchain,
              QStringList({"Node", "React", "Next.js", "Vite", "Hive local storage", "Gemini"}));
    EXPECT_EQ(i.packageManager, "pnpm");
    EXPECT_EQ(i.sourceRoots, QStringList({"lib", "src", "tests"})) << "Src is not a root";
    EXPECT_EQ(i.entrypoints, QStringList({"src/app/page.tsx"})) << "a top-level app.tsx is not";
    EXPECT_EQ(i.recommendedChecks,
              QStringList({"npm run lint", "npm run build", "run focused tests"}));
    EXPECT_EQ(i.riskFlags, QStringList({"1 secret-like value(s) were redacted",
                                        "LLM/API behavior should expose clear error states",
                                        "local persistence needs migration-safe data shapes"}));
}

TEST(ProjectIntelligence, NearFileLimitFromTwentyEightFiles) {
    // With 27 files the near-limit flag is absent and with 28 it is present, so the threshold sits
    // exactly at 28 files in the snapshot.
    for (const int n : {27, 28}) {
        FileTexts files;
        for (int k = 0; k < n; ++k)
            files.append({QStringLiteral("test/f%1.md").arg(k), QString()});
        const auto flags =
            ProjectIntelligenceService::analyze(FileService::buildFromRaw(files), "/p").riskFlags;
        EXPECT_EQ(flags.contains(QStringLiteral("context snapshot is near the file limit; ask the "
                                                "agent to inspect related files")),
                  n == 28);
    }
}

TEST(ProjectIntelligence, PromptBlockWritesNoneDetected) {
    // Every empty list is written as None detected, and each line ends with a newline, the last
    // one included.
    const ProjectIntelligence i = ProjectIntelligenceService::analyze({}, "/p/x");
    EXPECT_EQ(i.toPromptBlock(),
              "PROJECT INTELLIGENCE:\n- Summary: x uses unknown stack; key roots: no source roots "
              "detected.\n- Package manager: Unknown\n- Toolchain: None detected\n- Source roots: "
              "None detected\n- Entrypoints: None detected\n- Important files: None detected\n- "
              "Recommended checks: run the smallest relevant check\n- Risk flags: no tests "
              "detected in the selected snapshot\n");
}

} // namespace
