#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Which project files a file imports, read from its import lines (JS/TS import, export and
// require, Python from/import, Go import blocks, Java/Kotlin import, C/C++ #include "…", Rust
// use/mod, Ruby require_relative, CSS @import), and where those imports lead.
//
// An import is kept as a key: "=dir/name" for one resolved against the importing file (no
// extension), or "pkg/name" for one that any file or folder ending so may satisfy.
class ImportGraph {
public:
    static constexpr int kLinesScanned = 400;
    static constexpr int kFilesPerFolder = 12;

    static QStringList extractKeys(const QString& relativePath, const QString& text);

    // Builds the lookup over the files of a project, by relative path, and, when given, the
    // import keys of each file in the same order.
    explicit ImportGraph(const QStringList& relativePaths,
                         const QList<QStringList>& importKeys = {});
    // The files an import key leads to: the best-matching modules, or the files of the
    // best-matching folder (at most kFilesPerFolder).
    QList<int> resolve(const QString& key) const;
    // The name an import key is looked up by (its last segment).
    static QString lookupName(const QString& key);
    // Names under which a file can be imported: its stem and its folder's name.
    QStringList namesOf(int file) const;
    // The files with an import key looked up by `name`.
    QList<int> importersOf(const QString& name) const { return m_importers.value(name); }

private:
    QStringList m_withoutSuffix; // relative path without its extension
    QStringList m_folders;       // folder of each file, "" at the root
    QHash<QString, QList<int>> m_byStem;
    QHash<QString, QList<int>> m_byFolderName;
    QHash<QString, QList<int>> m_importers;
};
