/*
 * Turns a loaded snapshot into a ProjectIntelligence description. analyze lower-cases the file
 * names once, derives the toolchain from those names plus one scan of the combined text, and
 * collects known top-level folders as source roots. It then takes the first matching entry points
 * and important files, and builds the package manager, checks, risk flags and summary. The helpers
 * depend only on their arguments; analyze must compute the toolchain and source roots first,
 * because checks, flags and summary read them. Name tests match substrings of whole paths, so
 * "a/package.json.bak" also counts as a package.json.
 */
#include "services/projects/ProjectIntelligenceService.h"

#include "models/ProjectContext.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

// Some name contains some needle.
bool hasAny(const QStringList& names, std::initializer_list<const char*> needles) {
    // The match is case-sensitive; callers pass lower-cased names and lower-case needles to get a
    // case-free test. For example, "lib/tests/x_test.dart" matches "tests/". An empty name list
    // gives false.
    return std::any_of(names.begin(), names.end(), [&](const QString& name) {
        return std::any_of(needles.begin(), needles.end(),
                           [&](const char* n) { return name.contains(QLatin1String(n)); });
    });
}

// Only A–Z are folded; every other code unit, non-ASCII letters included, comes back unchanged.
char16_t foldAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

// Which of the (lower-case ASCII) needles occur in the text, ignoring ASCII case: one pass
// over a snapshot-sized text instead of a lower-cased copy and a scan per needle. Only ASCII
// letters can take part in an ASCII match, so folding them alone is enough.
template <std::size_t N>
std::array<bool, N> occurrences(const QString& text, const std::array<QLatin1String, N>& needles) {
    // found[k] turns true once needle k is seen; remaining counts the needles still missing, so
    // the scan ends as soon as all are found.
    std::array<bool, N> found{};
    std::size_t remaining = N;
    // Reads the QString storage directly as UTF-16 code units, with no copy.
    const char16_t* data = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    // Marks which ASCII code units begin some needle, so most text positions are rejected with one
    // lookup. Each needle must be non-empty lower-case ASCII, because its first character indexes
    // this 128-entry table.
    std::array<bool, 128> starts{};
    for (const QLatin1String n : needles)
        starts[std::size_t(n[0].unicode())] = true;
    for (qsizetype i = 0; i < size && remaining > 0; ++i) {
        const char16_t c = foldAscii(data[i]);
        // The c >= 128 test also keeps the table index in range.
        if (c >= 128 || !starts[c])
            continue;
        for (std::size_t k = 0; k < N; ++k) {
            const QLatin1String n = needles[k];
            // Skips needles already found, so remaining drops once per needle. It also skips
            // needles that would run past the end of the text, so the comparison below never reads
            // beyond size.
            if (found[k] || char16_t(n[0].unicode()) != c || i + n.size() > size)
                continue;
            qsizetype j = 1;
            // Folded text is compared with the needle as given, which is why needles must be lower
            // case: text "\"React\"" matches the needle "\"react\"".
            while (j < n.size() && foldAscii(data[i + j]) == char16_t(n[j].unicode()))
                ++j;
            if (j == n.size()) {
                found[k] = true;
                --remaining;
            }
        }
    }
    return found;
}

// Both needles are needed because "tests/" does not contain "test/". Any segment ending that way
// counts, so "unittest/x" matches too.
bool hasTests(const QStringList& names) {
    return hasAny(names, {"test/", "tests/"});
}

// Keeps the input order and stops once limit names are collected; a limit of 0 or less gives an
// empty list.
QStringList firstMatching(const QStringList& names, bool (*predicate)(const QString&), int limit) {
    QStringList out;
    for (const QString& name : names) {
        if (out.size() >= limit)
            break;
        if (predicate(name))
            out << name;
    }
    return out;
}

} // namespace

// Lower-cases first, so "Lib/Main.dart" matches. Only main.dart is accepted at the top level.
// Every other suffix needs a leading slash, so a top-level "main.ts" is not an entry point and
// "domain.dart" does not match "/main.dart".
bool ProjectIntelligenceService::isEntrypoint(const QString& name) {
    const QString n = name.toLower();
    if (n == QLatin1String("main.dart"))
        return true;
    for (const char* suffix : {"/main.dart", "/app.dart", "/app.tsx", "/app.jsx", "/page.tsx",
                               "/index.tsx", "/index.jsx", "/main.ts", "/main.tsx"}) {
        if (n.endsWith(QLatin1String(suffix)))
            return true;
    }
    return false;
}

// Entry points always count. Otherwise it accepts the two manifests by suffix, or any path
// containing a keyword anywhere, such as "lib/theme_data.dart" or "docs/projects.md".
bool ProjectIntelligenceService::isImportantFile(const QString& name) {
    if (isEntrypoint(name))
        return true;
    const QString n = name.toLower();
    return n.endsWith(QLatin1String("pubspec.yaml")) || n.endsWith(QLatin1String("package.json")) ||
           hasAny({n}, {"prompt", "overlay", "gemini", "project", "theme", "auth", "security"});
}

// Exact, case-sensitive match of the first path segment. analyze passes that segment in its
// original case, so "Src" is not a root.
bool ProjectIntelligenceService::isSourceRoot(const QString& root) {
    static const QStringList roots{"app",   "assets", "components", "docs",  "lib", "macos",
                                   "pages", "src",    "test",       "tests", "tool"};
    return roots.contains(root);
}

QStringList ProjectIntelligenceService::toolchainOf(const QStringList& names, const QString& text) {
    // The enumerators index needles and says, so their order must match the array below.
    enum { react, next, tailwind, vite, hive, gemini, googleAi };
    static const std::array<QLatin1String, 7> needles{QLatin1String("\"react\""),
                                                      QLatin1String("\"next\""),
                                                      QLatin1String("tailwind"),
                                                      QLatin1String("vite"),
                                                      QLatin1String("hive"),
                                                      QLatin1String("gemini"),
                                                      QLatin1String("google_generative_ai")};
    const auto says = occurrences(text, needles);
    QStringList toolchain;
    const auto add = [&](bool applies, const char* label) {
        if (applies)
            toolchain << QString::fromLatin1(label);
    };
    add(hasAny(names, {"pubspec.yaml"}), "Flutter");
    add(hasAny(names, {"package.json"}), "Node");
    // The toolchain order is fixed by these add calls, not by where matches occur.
    add(says[react], "React");
    add(says[next] || hasAny(names, {"next.config"}), "Next.js");
    add(says[tailwind] || hasAny(names, {"tailwind.config"}), "Tailwind");
    add(says[vite] || hasAny(names, {"vite.config"}), "Vite");
    add(says[hive], "Hive local storage");
    add(says[gemini] || says[googleAi], "Gemini");
    return toolchain;
}

// The first lock file found wins, checked in this order: pnpm, yarn, npm, then pubspec.yaml. A
// project with both yarn.lock and package-lock.json therefore reports yarn.
QString ProjectIntelligenceService::packageManager(const QStringList& names) {
    if (hasAny(names, {"pnpm-lock.yaml"}))
        return QStringLiteral("pnpm");
    if (hasAny(names, {"yarn.lock"}))
        return QStringLiteral("yarn");
    if (hasAny(names, {"package-lock.json"}))
        return QStringLiteral("npm");
    if (hasAny(names, {"pubspec.yaml"}))
        return QStringLiteral("flutter pub");
    return QStringLiteral("Unknown");
}

QStringList ProjectIntelligenceService::recommendedChecks(const QStringList& toolchain,
                                                          const QStringList& names) {
    // Commands come from toolchain labels, and any test folder adds a generic step. The fallback
    // keeps the list from ever being empty.
    QStringList checks;
    if (toolchain.contains(QLatin1String("Flutter")))
        checks << QStringLiteral("flutter analyze") << QStringLiteral("flutter test");
    if (toolchain.contains(QLatin1String("React")) ||
        toolchain.contains(QLatin1String("Next.js")) || toolchain.contains(QLatin1String("Vite")))
        checks << QStringLiteral("npm run lint") << QStringLiteral("npm run build");
    if (hasTests(names))
        checks << QStringLiteral("run focused tests");
    if (checks.isEmpty())
        checks << QStringLiteral("run the smallest relevant check");
    return checks;
}

QStringList ProjectIntelligenceService::riskFlags(const LoadedProject& snapshot,
                                                  const QStringList& toolchain,
                                                  const QStringList& names) {
    QStringList flags;
    if (snapshot.redactedCount > 0)
        flags << QString::number(snapshot.redactedCount) +
                     QStringLiteral(" secret-like value(s) were redacted");
    // Counts the snapshot's original file names; 28 or more raises the flag.
    if (snapshot.fileNames.size() >= 28)
        flags << QStringLiteral(
            "context snapshot is near the file limit; ask the agent to inspect related files");
    if (toolchain.contains(QLatin1String("Gemini")))
        flags << QStringLiteral("LLM/API behavior should expose clear error states");
    if (toolchain.contains(QLatin1String("Hive local storage")))
        flags << QStringLiteral("local persistence needs migration-safe data shapes");
    // Tested on the lower-cased names, the same test recommendedChecks uses, so a project gets
    // either the test check or this flag.
    if (!hasTests(names))
        flags << QStringLiteral("no tests detected in the selected snapshot");
    return flags;
}

QString ProjectIntelligenceService::summary(const QString& projectPath,
                                            const QStringList& toolchain,
                                            const QStringList& sourceRoots) {
    // For example, toolchain {Flutter} and roots {lib, test} give "<display name> uses Flutter;
    // key roots: lib, test.".
    return ProjectContext::displayNameOf(projectPath) + QStringLiteral(" uses ") +
           (toolchain.isEmpty() ? QStringLiteral("unknown stack")
                                : toolchain.join(QStringLiteral(" + "))) +
           QStringLiteral("; key roots: ") +
           (sourceRoots.isEmpty() ? QStringLiteral("no source roots detected")
                                  : sourceRoots.join(QStringLiteral(", "))) +
           QStringLiteral(".");
}

ProjectIntelligence ProjectIntelligenceService::analyze(const LoadedProject& snapshot,
                                                        const QString& projectPath) {
    // The lower-cased copy serves the name tests only. Roots, entry points and important files use
    // the original names, so their results keep their case.
    QStringList names;
    for (const QString& name : snapshot.fileNames)
        names << name.toLower();

    ProjectIntelligence result;
    result.toolchain = toolchainOf(names, snapshot.combinedText);
    // Only the first path segment is used, and top-level files are skipped. contains removes
    // duplicates and the sort makes the order independent of the file order.
    for (const QString& name : snapshot.fileNames) {
        const qsizetype slash = name.indexOf(QLatin1Char('/'));
        if (slash < 0)
            continue;
        const QString root = name.left(slash);
        if (isSourceRoot(root) && !result.sourceRoots.contains(root))
            result.sourceRoots << root;
    }
    std::sort(result.sourceRoots.begin(), result.sourceRoots.end());
    // The first 8 entry points and 16 important files, in snapshot order.
    result.entrypoints = firstMatching(snapshot.fileNames, &isEntrypoint, 8);
    result.importantFiles = firstMatching(snapshot.fileNames, &isImportantFile, 16);
    result.packageManager = packageManager(names);
    result.recommendedChecks = recommendedChecks(result.toolchain, names);
    result.riskFlags = riskFlags(snapshot, result.toolchain, names);
    result.summary = summary(projectPath, result.toolchain, result.sourceRoots);
    return result;
}
