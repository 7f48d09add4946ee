/*
 * Derives a stack label from file names and texts. With a package.json, detect picks at most one
 * framework, in priority next, react, vue, svelte, then adds Tailwind and Bootstrap. Without one,
 * it falls back to file extensions and text scans. detectFolder builds the name and text list from
 * one folder's direct entries and hands it to detect.
 */
#include "services/projects/StackDetector.h"

#include <QStringList>

#include <algorithm>

std::optional<QString> StackDetector::findPackageJson(const FileTexts& files) {
    // Returns the text of the first entry, in list order, whose lower-cased name ends with
    // package.json; that text may be empty.
    for (const auto& [name, text] : files) {
        if (name.toLower().endsWith(QLatin1String("package.json")))
            return text;
    }
    return std::nullopt;
}

bool StackDetector::dependsOn(const QString& manifest, const QString& name) {
    // A plain scan for `"name"` then white space then ":" (no engine limits to fail on).
    const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');
    // Checks each occurrence in turn, and only one followed by optional white space and a colon
    // counts. `"react" : "^18"` matches, but `"name": "next"` does not, because a comma or brace
    // follows the value.
    for (qsizetype at = manifest.indexOf(quoted); at >= 0; at = manifest.indexOf(quoted, at + 1)) {
        qsizetype i = at + quoted.size();
        while (i < manifest.size() && manifest.at(i).isSpace())
            ++i;
        if (i < manifest.size() && manifest.at(i) == QLatin1Char(':'))
            return true;
    }
    return false;
}

QString StackDetector::detect(const FileTexts& files) {
    if (files.isEmpty())
        return QStringLiteral("Unknown");
    QStringList names;
    for (const auto& entry : files)
        names << entry.first.toLower();
    const auto anyName = [&](auto predicate) {
        return std::any_of(names.begin(), names.end(), predicate);
    };
    // startsWith on the whole lower-cased name, so only a top-level config such as
    // "tailwind.config.ts" counts, not "web/tailwind.config.js".
    const bool tailwindConfig =
        anyName([](const QString& n) { return n.startsWith(QLatin1String("tailwind.config.")); });

    QStringList labels;
    if (const auto manifestText = findPackageJson(files)) {
        // Lower-cased so keys match in any case; every name passed to dependsOn is lower case.
        const QString manifest = manifestText->toLower();
        const bool nextConfig = names.contains(QLatin1String("next.config.js")) ||
                                names.contains(QLatin1String("next.config.mjs")) ||
                                names.contains(QLatin1String("next.config.ts"));
        // The chain is else-if, so a manifest listing both next and react is labelled Next.js
        // only.
        if (nextConfig || dependsOn(manifest, QStringLiteral("next")))
            labels << QStringLiteral("Next.js");
        else if (dependsOn(manifest, QStringLiteral("react")))
            labels << QStringLiteral("React");
        else if (dependsOn(manifest, QStringLiteral("vue")))
            labels << QStringLiteral("Vue");
        else if (dependsOn(manifest, QStringLiteral("svelte")))
            labels << QStringLiteral("Svelte");
        if (tailwindConfig || dependsOn(manifest, QStringLiteral("tailwindcss")))
            labels << QStringLiteral("Tailwind");
        if (dependsOn(manifest, QStringLiteral("bootstrap")))
            labels << QStringLiteral("Bootstrap");
    } else {
        // Any .html or .js file name gives the plain-web label, even when no framework is seen.
        if (anyName([](const QString& n) {
                return n.endsWith(QLatin1String(".html")) || n.endsWith(QLatin1String(".js"));
            }))
            labels << QStringLiteral("Vanilla HTML/CSS/JS");
        const auto anyText = [&](auto predicate) {
            return std::any_of(files.begin(), files.end(),
                               [&](const auto& entry) { return predicate(entry.second); });
        };
        if (tailwindConfig ||
            anyText([](const QString& t) { return t.contains(QLatin1String("tailwind")); }))
            labels << QStringLiteral("Tailwind");
        // The Tailwind text test above matches lower case only; this one ignores case.
        if (anyText([](const QString& t) {
                return t.contains(QLatin1String("bootstrap"), Qt::CaseInsensitive);
            }))
            labels << QStringLiteral("Bootstrap");
    }
    return labels.isEmpty() ? QStringLiteral("Unknown") : labels.join(QStringLiteral(" + "));
}

QString StackDetector::detectFolder(const FileSystem& fs, const QString& folder) {
    // A failed listing gives "Unknown"; folders among the entries are skipped.
    const auto listing = fs.list(folder);
    if (!listing)
        return QStringLiteral("Unknown");
    FileTexts files;
    for (const DirEntry& entry : *listing) {
        if (entry.kind != DirEntry::Kind::file)
            continue;
        // Only these files are read. Others enter detect by name with empty text, and a failed or
        // oversized read also becomes empty through value_or.
        const bool readIt = entry.name == QLatin1String("package.json") ||
                            entry.name.endsWith(QLatin1String(".config.js")) ||
                            entry.name.endsWith(QLatin1String(".html"));
        files.append(
            {entry.name, readIt ? fs.readText(entry.path, kMaxFolderFileBytes).value_or(QString())
                                : QString()});
    }
    return detect(files);
}
