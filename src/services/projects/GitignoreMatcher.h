#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The ignore rules of a project's .gitignore files: blank lines and comments skipped, "!"
// re-includes, a trailing "/" matches folders only, a pattern with an inner "/" is anchored to
// its file's folder, "*", "?", "[...]" and "**" as git reads them. Rules of deeper files come
// later and win; the last matching rule decides.
class GitignoreMatcher {
public:
    // Adds the rules of one .gitignore; `folder` is its folder relative to the project root
    // ("" for the root, otherwise without a trailing "/").
    void addRules(const QString& folder, const QString& text);
    // True when a path relative to the project root ("src/gen/x.py") is ignored.
    bool ignored(const QString& relativePath, bool isDirectory) const;
    bool isEmpty() const { return m_rules.isEmpty(); }

    // Glob match of a whole text: "*" and "?" never cross "/", "**" does.
    static bool globMatch(QStringView pattern, QStringView text);

private:
    struct Rule {
        QString folderPrefix; // "" or "pkg/sub/"
        QString pattern;
        bool negated = false;
        bool directoryOnly = false;
        bool anchored = false;   // matched against the path below the folder
        bool literal = false;    // no wildcard at all
        bool suffixOnly = false; // "*" followed by a literal, like "*.pyc"
    };
    QList<Rule> m_rules;
};
