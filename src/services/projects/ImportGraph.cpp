/*
 * Extracts import targets from source text and resolves them to files of a fixed list. extractKeys
 * scans the head of one file and yields keys: "=path" for an exact project path without suffix,
 * and a bare slash path where the import's root is unknown. The constructor indexes the files by
 * base name and by last folder name and files each importer under the last name of its keys.
 * resolve then maps a key to positions in the constructor's relativePaths through those indexes.
 */
#include "services/projects/ImportGraph.h"

#include <QDir>

#include <algorithm>

namespace {

QString withoutSuffix(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot right after the last "/" starts a hidden name, not a suffix, so "src/.env" and "a.b/x"
    // stay whole while "src/x.ts" gives "src/x".
    return dot > slash + 1 ? path.left(dot) : path;
}

QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

QString lastSegment(QStringView path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toString();
}

// The first quoted text of a line, or an empty text.
QString firstQuoted(QStringView line) {
    // The opening quote may be any of the three, and the closing one must match it; an unclosed
    // quote gives an empty text.
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar q = line[i];
        if (q != QLatin1Char('"') && q != QLatin1Char('\'') && q != QLatin1Char('`'))
            continue;
        const qsizetype end = line.indexOf(q, i + 1);
        if (end < 0)
            return {};
        return line.mid(i + 1, end - i - 1).toString();
    }
    return {};
}

QString stripKnownSuffix(const QString& specifier) {
    static const char* suffixes[] = {".js",     ".jsx", ".ts",  ".tsx", ".mjs",  ".cjs",  ".py",
                                     ".h",      ".hpp", ".hh",  ".hxx", ".css",  ".scss", ".vue",
                                     ".svelte", ".rb",  ".php", ".go",  ".json", ".dart"};
    // Only the first listed suffix that matches is removed, so "x.d.ts" gives "x.d".
    for (const char* s : suffixes) {
        if (specifier.endsWith(QLatin1String(s)))
            return specifier.left(specifier.size() - qsizetype(qstrlen(s)));
    }
    return specifier;
}

QString joined(const QString& folder, const QString& relative) {
    // A cleaned path that still starts with ".." points above the project root and gives an empty
    // text, as with folder "a" and "../../x".
    const QString path = QDir::cleanPath(folder.isEmpty() ? relative : folder + '/' + relative);
    return path.startsWith(QLatin1String("..")) ? QString() : path;
}

// A path-like import ("./x", "../x", "@scope/pkg/x", "pkg/x.h") as keys.
void addPathSpecifier(const QString& folder, QString specifier, QStringList& keys) {
    specifier = specifier.trimmed();
    if (specifier.isEmpty() || specifier.contains(QLatin1String("://")))
        return;
    specifier = stripKnownSuffix(specifier);
    // Relative specifiers resolve against the importing file's folder into an exact key: in
    // "src/ui/a.ts", "../lib/b.js" gives "=src/lib/b".
    if (specifier.startsWith(QLatin1String("./")) || specifier.startsWith(QLatin1String("../"))) {
        const QString path = joined(folder, specifier);
        if (!path.isEmpty())
            keys << QLatin1Char('=') + path;
        return;
    }
    // Alias prefixes are stripped, so "@/ui/Button" is looked up as "ui/Button".
    for (const char* alias : {"@/", "~/", "#/"}) {
        if (specifier.startsWith(QLatin1String(alias)))
            specifier = specifier.mid(2);
    }
    if (specifier.startsWith(QLatin1Char('@'))) {
        // A scoped package of a monorepo: "@scope/editor/x" is looked for as "editor/x" too.
        const qsizetype slash = specifier.indexOf(QLatin1Char('/'));
        if (slash > 0 && slash + 1 < specifier.size())
            keys << specifier.mid(slash + 1);
        // The "@" is dropped as well, so "@scope/editor/x" yields both "editor/x" and
        // "scope/editor/x".
        specifier = specifier.mid(1);
    }
    keys << specifier;
}

// "a.b.c" (Python, Java) or "a::b" (Rust) as a slash path.
QString dottedPath(QString specifier, QChar separator) {
    // "com.acme.Widget;" becomes "com/acme/Widget" and "a.b.*" becomes "a/b"; with ":" the text
    // replaced is "::", so "a::b" gives "a/b".
    specifier = specifier.trimmed();
    if (specifier.endsWith(QLatin1Char(';')))
        specifier.chop(1);
    if (specifier.endsWith(QLatin1String(".*")))
        specifier.chop(2);
    return specifier.replace(separator == QLatin1Char(':') ? QStringLiteral("::")
                                                           : QString(separator),
                             QStringLiteral("/"));
}

void addPython(const QString& relativePath, QStringView line, QStringList& keys) {
    const QString folder = folderOf(relativePath);
    auto add = [&](QString module, const QString& name) {
        module = module.trimmed();
        if (module.isEmpty())
            return;
        // Each leading dot beyond the first climbs one folder: in "a/b/c.py", "from ..pkg import
        // mod" gives "=a/pkg" and "=a/pkg/mod".
        if (module.startsWith(QLatin1Char('.'))) {
            qsizetype dots = 0;
            while (dots < module.size() && module[dots] == QLatin1Char('.'))
                ++dots;
            QString base = folder;
            for (qsizetype up = 1; up < dots; ++up)
                base = folderOf(base);
            const QString rest = dottedPath(module.mid(dots), QLatin1Char('.'));
            const QString path =
                rest.isEmpty() ? base : (base.isEmpty() ? rest : base + '/' + rest);
            // A relative import that resolves to the root, such as "from . import x" in a
            // top-level file, adds no key, not even for the name.
            if (path.isEmpty())
                return;
            keys << QLatin1Char('=') + path;
            if (!name.isEmpty())
                keys << QLatin1Char('=') + path + '/' + name;
            return;
        }
        const QString path = dottedPath(module, QLatin1Char('.'));
        keys << path;
        if (!name.isEmpty())
            keys << path + '/' + name;
    };
    // Only the first imported name is kept, after parentheses and any "as" alias are dropped; "*"
    // keeps the module alone.
    if (line.startsWith(QLatin1String("from "))) {
        const qsizetype importAt = line.indexOf(QLatin1String(" import "));
        if (importAt < 0)
            return;
        QString names = line.mid(importAt + 8).toString();
        names.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
        const QString first = names.section(QLatin1Char(','), 0, 0)
                                  .section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        add(line.mid(5, importAt - 5).toString(), first == QLatin1String("*") ? QString() : first);
        return;
    }
    // "import a.b as c, d" gives "a/b" and "d".
    for (const QString& part : line.mid(7).toString().split(QLatin1Char(','))) {
        add(part.section(QLatin1String(" as "), 0, 0), {});
    }
}

} // namespace

QStringList ImportGraph::extractKeys(const QString& relativePath, const QString& text) {
    QStringList keys;
    const QString folder = folderOf(relativePath);
    const bool python = relativePath.endsWith(QLatin1String(".py"));
    const bool rust = relativePath.endsWith(QLatin1String(".rs"));
    const bool jvm = relativePath.endsWith(QLatin1String(".java")) ||
                     relativePath.endsWith(QLatin1String(".kt")) ||
                     relativePath.endsWith(QLatin1String(".scala"));
    bool inGoBlock = false;
    int lineNo = 0;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (++lineNo > kLinesScanned)
            break;
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // Inside a Go "import (" block, every line up to ")" adds its quoted path.
        if (inGoBlock) {
            if (line.startsWith(QLatin1Char(')')))
                inGoBlock = false;
            else
                addPathSpecifier(folder, firstQuoted(line), keys);
            continue;
        }
        if (line.startsWith(QLatin1String("#include"))) {
            if (line.contains(QLatin1Char('"')))
                addPathSpecifier(folder, firstQuoted(line), keys);
            continue;
        }
        if (python && (line.startsWith(QLatin1String("from ")) ||
                       line.startsWith(QLatin1String("import ")))) {
            addPython(relativePath, line, keys);
            continue;
        }
        // Rust lines never reach the checks below. "use crate::a::b::{c, d};" gives "a/b", and
        // "pub mod x;" gives the exact sibling "=folder/x".
        if (rust) {
            if (line.startsWith(QLatin1String("use crate::"))) {
                QString path = line.mid(11).toString();
                path = path.section(QLatin1String("::{"), 0, 0).section(QLatin1Char(';'), 0, 0);
                keys << dottedPath(path, QLatin1Char(':'));
            } else if ((line.startsWith(QLatin1String("mod ")) ||
                        line.startsWith(QLatin1String("pub mod "))) &&
                       line.endsWith(QLatin1Char(';'))) {
                const QString name = line.mid(line.indexOf(QLatin1String("mod ")) + 4)
                                         .chopped(1)
                                         .trimmed()
                                         .toString();
                keys << QLatin1Char('=') + (folder.isEmpty() ? name : folder + '/' + name);
            }
            continue;
        }
        // "import static a.B.c" drops "static" first; other lines of these files fall through to
        // the generic checks.
        if (jvm && line.startsWith(QLatin1String("import "))) {
            QString specifier = line.mid(7).toString();
            if (specifier.startsWith(QLatin1String("static ")))
                specifier = specifier.mid(7);
            keys << dottedPath(specifier, QLatin1Char('.'));
            continue;
        }
        if (line == QLatin1String("import (")) {
            inGoBlock = true;
            continue;
        }
        const bool importLine = line.startsWith(QLatin1String("import ")) ||
                                line.startsWith(QLatin1String("export ")) ||
                                line.startsWith(QLatin1String("@import")) ||
                                line.startsWith(QLatin1String("} from ")) ||
                                line.startsWith(QLatin1String("require_relative")) ||
                                line.contains(QLatin1String("require(")) ||
                                line.contains(QLatin1String("import("));
        if (!importLine)
            continue;
        // An export without " from " declares something rather than re-exporting it, so it names
        // nothing to load.
        if (line.startsWith(QLatin1String("export ")) && !line.contains(QLatin1String(" from ")))
            continue;
        // Searching after " from " skips quoted text among the imported names. Without " from ",
        // indexOf gives -1 and the whole line is searched; an empty result retries the whole line.
        QString specifier =
            firstQuoted(line.mid(std::max<qsizetype>(0, line.indexOf(QLatin1String(" from ")))));
        if (specifier.isEmpty())
            specifier = firstQuoted(line);
        // "require_relative 'util'" names a file beside this one, so "./" makes it relative to
        // this file's folder.
        if (line.startsWith(QLatin1String("require_relative")) &&
            !specifier.startsWith(QLatin1Char('.')))
            specifier.prepend(QLatin1String("./"));
        addPathSpecifier(folder, specifier, keys);
    }
    keys.removeDuplicates();
    return keys;
}

// relativePaths and importKeys are parallel: the keys at index i belong to file i.
ImportGraph::ImportGraph(const QStringList& relativePaths, const QList<QStringList>& importKeys) {
    m_withoutSuffix.reserve(relativePaths.size());
    m_folders.reserve(relativePaths.size());
    for (int i = 0; i < relativePaths.size(); ++i) {
        const QString& path = relativePaths[i];
        m_withoutSuffix << withoutSuffix(path);
        m_folders << folderOf(path);
        // "src/ui/Button.tsx" is indexed under "Button" and under its folder name "ui"; top-level
        // files get no folder entry.
        m_byStem[lastSegment(m_withoutSuffix.last())].append(i);
        if (!m_folders.last().isEmpty())
            m_byFolderName[lastSegment(m_folders.last())].append(i);
    }
    for (int i = 0; i < importKeys.size(); ++i) {
        for (const QString& key : importKeys[i]) {
            // Since i only grows, checking the last entry lists each file once per name, in
            // ascending order.
            QList<int>& importers = m_importers[lookupName(key)];
            if (importers.isEmpty() || importers.last() != i)
                importers.append(i);
        }
    }
}

QString ImportGraph::lookupName(const QString& key) {
    const QString name = lastSegment(key);
    // Strips "=" from keys with no "/", where lastSegment leaves it: "=x" and "=a/x" both give
    // "x".
    return name.startsWith(QLatin1Char('=')) ? name.mid(1) : name;
}

// "src/ui/Button.tsx" gives "Button" and "ui", the names its importers are filed under.
QStringList ImportGraph::namesOf(int file) const {
    QStringList names{lastSegment(m_withoutSuffix[file])};
    if (!m_folders[file].isEmpty())
        names << lastSegment(m_folders[file]);
    return names;
}

namespace {

// How many trailing segments two slash paths share, and whether the shorter one is shared whole.
int sharedTail(QStringView a, QStringView b, bool& whole) {
    // Segments are compared from the end; whole turns true once either path runs out after a
    // match. "pkg/editor/x" against "editor/x" shares "x" and then "editor" with the second path
    // used up, giving 2 and whole true, while "lib/x" against "editor/x" gives 1 and whole false.
    int shared = 0;
    qsizetype i = a.size(), j = b.size();
    while (true) {
        const qsizetype si = a.lastIndexOf(QLatin1Char('/'), i - 1);
        const qsizetype sj = b.lastIndexOf(QLatin1Char('/'), j - 1);
        if (a.mid(si + 1, i - si - 1) != b.mid(sj + 1, j - sj - 1))
            break;
        ++shared;
        if (si < 0 || sj < 0) {
            whole = true;
            return shared;
        }
        i = si;
        j = sj;
    }
    whole = false;
    return shared;
}

} // namespace

QList<int> ImportGraph::resolve(const QString& key) const {
    QList<int> found;
    // An exact key matches the file with that suffix-less path and any "index", "__init__", "mod"
    // or "main" file directly in that folder. Only when both find nothing does it take up to
    // kFilesPerFolder files in the folder. "=src/ui" finds "src/ui.ts" and "src/ui/index.ts".
    if (key.startsWith(QLatin1Char('='))) {
        const QString path = key.mid(1);
        static const char* packageFiles[] = {"index", "__init__", "mod", "main"};
        for (int i : m_byStem.value(lastSegment(path))) {
            if (m_withoutSuffix[i] == path)
                found << i;
        }
        for (const char* name : packageFiles) {
            for (int i : m_byStem.value(QLatin1String(name))) {
                if (m_folders[i] == path)
                    found << i;
            }
        }
        if (found.isEmpty()) {
            for (int i : m_byFolderName.value(lastSegment(path))) {
                if (m_folders[i] == path && found.size() < kFilesPerFolder)
                    found << i;
            }
        }
        return found;
    }
    // Candidates are files whose base or folder name equals the key's last segment; a candidate
    // counts only when its tail lines up whole with the key, and those sharing the most segments
    // win.
    const QString name = lastSegment(key);
    int best = 0;
    auto consider = [&](int i, QStringView candidate) {
        bool whole = false;
        const int shared = sharedTail(candidate, key, whole);
        if (!whole || shared < best)
            return;
        // A longer shared tail replaces earlier winners: for "editor/x", "packages/editor/x.ts"
        // with 2 replaces a top-level "x.ts" with 1.
        if (shared > best) {
            best = shared;
            found.clear();
        }
        if (found.size() < kFilesPerFolder)
            found << i;
    };
    for (int i : m_byStem.value(name))
        consider(i, m_withoutSuffix[i]);
    for (int i : m_byFolderName.value(name))
        consider(i, m_folders[i]);
    return found;
}
