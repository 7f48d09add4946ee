/*
 * Parses .gitignore text into one flat list of rules and answers whether a single project-relative
 * path is ignored. addRules turns each line into a Rule and marks the cheap cases, an exact name
 * or "*" plus a literal suffix, so ignored() can skip the glob engine for them. Other patterns go
 * through globMatch, a recursive backtracking matcher. Rules from every file share one list, so
 * the order of addRules calls sets precedence. A path is tested on its own: an ignored "build"
 * does not by itself make "build/x.py" ignored here.
 */
#include "services/projects/GitignoreMatcher.h"

namespace {

// A backslash counts as a wildcard too, so an escaped pattern is never treated as a literal and
// its escape reaches the glob matcher.
bool hasWildcard(QStringView p) {
    for (QChar c : p) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[') ||
            c == QLatin1Char('\\'))
            return true;
    }
    return false;
}

// A "[...]" class at p[i]; sets `end` past it. False when the class does not match c or is
// malformed (then `end` is -1 and the "[" is taken literally).
bool classMatches(QStringView p, qsizetype i, QChar c, qsizetype& end) {
    qsizetype j = i + 1;
    bool negate = false;
    if (j < p.size() && (p[j] == QLatin1Char('!') || p[j] == QLatin1Char('^'))) {
        negate = true;
        ++j;
    }
    bool matched = false;
    bool first = true;
    // The first character after "[" or after the negation is a member even when it is "]", so
    // "[]a]" holds "]" and "a".
    while (j < p.size() && (first || p[j] != QLatin1Char(']'))) {
        first = false;
        QChar lo = p[j];
        if (lo == QLatin1Char('\\') && j + 1 < p.size())
            lo = p[++j];
        QChar hi = lo;
        // A "-" makes a range unless the closing "]" follows it, in which case it is a literal
        // member: "[a-]" holds "a" and "-".
        if (j + 2 < p.size() && p[j + 1] == QLatin1Char('-') && p[j + 2] != QLatin1Char(']')) {
            hi = p[j + 2];
            j += 2;
        }
        if (c >= lo && c <= hi)
            matched = true;
        ++j;
    }
    // Ran off the end without a closing "]", so the caller compares the "[" as an ordinary
    // character.
    if (j >= p.size()) {
        end = -1;
        return false;
    }
    end = j + 1;
    // Like "?", a class never matches "/".
    return matched != negate && c != QLatin1Char('/');
}

bool matchFrom(QStringView p, qsizetype pi, QStringView t, qsizetype ti) {
    while (pi < p.size()) {
        const QChar c = p[pi];
        if (c == QLatin1Char('*')) {
            const bool doubleStar = pi + 1 < p.size() && p[pi + 1] == QLatin1Char('*');
            if (doubleStar) {
                qsizetype next = pi + 2;
                const bool atSegmentStart = pi == 0 || p[pi - 1] == QLatin1Char('/');
                if (atSegmentStart && next < p.size() && p[next] == QLatin1Char('/')) {
                    // "**/" matches zero or more whole folders.
                    for (qsizetype k = ti; k <= t.size(); ++k) {
                        if ((k == ti || t[k - 1] == QLatin1Char('/')) &&
                            matchFrom(p, next + 1, t, k))
                            return true;
                    }
                    return false;
                }
                if (next >= p.size())
                    return true; // a trailing "**" takes everything left
                for (qsizetype k = ti; k <= t.size(); ++k) {
                    if (matchFrom(p, next, t, k))
                        return true;
                }
                return false;
            }
            // A single "*" tries every length but stops once it would swallow a "/", so "*.py"
            // matches "a.py" but not "src/a.py".
            for (qsizetype k = ti; k <= t.size(); ++k) {
                if (matchFrom(p, pi + 1, t, k))
                    return true;
                if (k < t.size() && t[k] == QLatin1Char('/'))
                    return false;
            }
            return false;
        }
        if (ti >= t.size())
            return false;
        if (c == QLatin1Char('?')) {
            if (t[ti] == QLatin1Char('/'))
                return false;
        } else if (c == QLatin1Char('[')) {
            qsizetype end = 0;
            const bool ok = classMatches(p, pi, t[ti], end);
            // end is above zero only for a well-formed class; a malformed one leaves -1 and the
            // "[" is compared literally below.
            if (end > 0) {
                if (!ok)
                    return false;
                pi = end;
                ++ti;
                continue;
            }
            if (t[ti] != c)
                return false;
        } else if (c == QLatin1Char('\\') && pi + 1 < p.size()) {
            // An escape matches the next pattern character literally; a lone trailing backslash is
            // compared as itself by the last branch instead.
            ++pi;
            if (t[ti] != p[pi])
                return false;
        } else if (t[ti] != c) {
            return false;
        }
        ++pi;
        ++ti;
    }
    return ti == t.size();
}

QStringView baseOf(QStringView path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

bool GitignoreMatcher::globMatch(QStringView pattern, QStringView text) {
    return matchFrom(pattern, 0, text, 0);
}

void GitignoreMatcher::addRules(const QString& folder, const QString& text) {
    // Prefixes end in "/" so that rules from "pkg/sub" never apply to "pkg/subx/...".
    const QString prefix = folder.isEmpty() ? QString() : folder + QLatin1Char('/');
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        while (!line.isEmpty() && line.last() == QLatin1Char(' ') &&
               !(line.size() >= 2 && line[line.size() - 2] == QLatin1Char('\\')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        Rule rule;
        rule.folderPrefix = prefix;
        if (line.startsWith(QLatin1Char('!'))) {
            rule.negated = true;
            line = line.mid(1);
        } else if (line.startsWith(QLatin1String("\\!")) || line.startsWith(QLatin1String("\\#"))) {
            // Only the backslash is dropped, which leaves a literal leading "!" or "#".
            line = line.mid(1);
        }
        if (line.endsWith(QLatin1Char('/'))) {
            rule.directoryOnly = true;
            line.chop(1);
        }
        // A line of just "/" or "!/" leaves no pattern and is skipped.
        if (line.isEmpty())
            continue;
        // Checked before the leading "/" is removed, so "/build" is anchored even though its
        // stored pattern "build" has no slash.
        rule.anchored = line.contains(QLatin1Char('/'));
        if (line.startsWith(QLatin1Char('/')))
            line = line.mid(1);
        rule.pattern = line.toString();
        rule.literal = !hasWildcard(line);
        // "*.pyc" becomes a suffix test for ".pyc" on the base name; a lone "*" or "*.py?" stays a
        // glob.
        rule.suffixOnly = !rule.anchored && line.startsWith(QLatin1Char('*')) &&
                          !hasWildcard(line.mid(1)) && line.size() > 1;
        m_rules.append(std::move(rule));
    }
}

// Rules are walked in file order, so the last rule that matches and may change the answer wins.
// For rules "*.log" then "!keep.log" and the path "a/keep.log", the first rule sets true; the
// negated rule is then considered, matches the base name, and sets false again.
bool GitignoreMatcher::ignored(const QString& relativePath, bool isDirectory) const {
    bool result = false;
    const QStringView base = baseOf(relativePath);
    for (const Rule& rule : m_rules) {
        if (rule.negated != result)
            continue; // only a rule saying the opposite can change the answer
        if (rule.directoryOnly && !isDirectory)
            continue;
        if (!rule.folderPrefix.isEmpty() && !relativePath.startsWith(rule.folderPrefix))
            continue;
        bool matched = false;
        // Anchored patterns compare the whole path below the rule's folder; unanchored ones
        // compare only the last segment.
        if (rule.anchored) {
            const QStringView below = QStringView(relativePath).mid(rule.folderPrefix.size());
            matched = rule.literal ? below == rule.pattern : globMatch(rule.pattern, below);
        } else if (rule.literal) {
            matched = base == rule.pattern;
        } else if (rule.suffixOnly) {
            matched = base.endsWith(QStringView(rule.pattern).mid(1));
        } else {
            matched = globMatch(rule.pattern, base);
        }
        if (matched)
            result = !rule.negated;
    }
    return result;
}
