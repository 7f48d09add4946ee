/*
 * Runs fixed groups of regular-expression rules over every file text of a loaded project snapshot
 * and records one issue for each file and rule that match. evaluate picks the groups from the
 * switches: the security switch adds an issue for redacted values and the security rules, and the
 * bug switch runs both the bug rules and the accessibility and responsive rules. Issues are then
 * sorted by severity, gravest first, then by title, and only the first kMaxIssues are kept. Each
 * rule table is built once, on first use, as a function-local static.
 */
#include "services/projects/ProjectAuditService.h"

#include "core/Log.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace {

struct Rule {
    ProjectAuditCategory category;
    ProjectAuditSeverity severity;
    QRegularExpression pattern;
    QString title;
    QString detail;
};

// Patterns and texts are given as UTF-8; caseless makes the whole pattern case-insensitive.
Rule rule(ProjectAuditCategory category, ProjectAuditSeverity severity, const char* pattern,
          const char* title, const char* detail, bool caseless = false) {
    QRegularExpression re(QString::fromUtf8(pattern),
                          caseless ? QRegularExpression::CaseInsensitiveOption
                                   : QRegularExpression::NoPatternOption);
    // Compiles the pattern now rather than at its first match, so the cost is paid once per table.
    re.optimize();
    return {category, severity, std::move(re), QString::fromUtf8(title), QString::fromUtf8(detail)};
}

using Cat = ProjectAuditCategory;
using Sev = ProjectAuditSeverity;

const std::vector<Rule>& securityRules() {
    static const std::vector<Rule> rules{
        rule(Cat::security, Sev::high, R"(\beval\s*\(|new\s+Function\s*\()",
             "Dynamic code execution", "Avoid eval/new Function unless strictly sandboxed."),
        rule(Cat::security, Sev::warning,
             R"(dangerouslySetInnerHTML|\.innerHTML\s*=|document\.write\s*\()",
             "HTML injection surface", "Sanitize user-controlled HTML or render text safely."),
        rule(Cat::security, Sev::warning, R"(http://(?!localhost|127\.0\.0\.1))",
             "Insecure HTTP URL", "Use HTTPS for external requests and assets."),
        rule(Cat::security, Sev::warning,
             R"(localStorage\.(setItem|getItem)\([^)]*(token|password|secret))",
             "Sensitive localStorage usage",
             "Tokens and secrets in localStorage are exposed to XSS.", true),
    };
    return rules;
}

const std::vector<Rule>& bugRules() {
    // The empty-catch rule matches only braces holding nothing but whitespace, so a catch with
    // even a comment inside is not reported.
    static const std::vector<Rule> rules{
        rule(Cat::bug, Sev::info, R"(\b(TODO|FIXME|HACK)\b)", "Unresolved implementation marker",
             "TODO/FIXME/HACK comments often mark unfinished behavior."),
        rule(Cat::bug, Sev::warning, R"(catch\s*\([^)]*\)\s*\{\s*\})", "Empty catch block",
             "Swallowed errors make runtime failures hard to diagnose."),
        rule(Cat::bug, Sev::info, R"(\bconsole\.log\s*\()", "Console logging left in source",
             "Remove debug logging or gate it behind debug mode."),
        rule(Cat::bug, Sev::warning, R"(localhost:\d+|127\.0\.0\.1:\d+)",
             "Hard-coded local endpoint", "Move local URLs into environment-specific config."),
    };
    return rules;
}

const std::vector<Rule>& layoutRules() {
    // The alt rule matches an <img tag with no " alt=" before its next '>'; the width rule matches
    // e.g. "width: 640" or "min-width=1200" but not "width: 480".
    static const std::vector<Rule> rules{
        rule(Cat::accessibility, Sev::warning, R"(<img(?![^>]*\salt=))", "Image without alt text",
             "Add meaningful alt text or mark decorative images.", true),
        rule(Cat::responsive, Sev::warning,
             R"((width|min-width)\s*[:=]\s*["']?([5-9]\d{2,}|1\d{3,}))", "Large fixed width",
             "Large fixed widths often break mobile layouts."),
        rule(Cat::responsive, Sev::info, R"(overflow\s*:\s*hidden)", "Overflow hidden",
             "Check that clipped content is intentional on small screens."),
    };
    return rules;
}

// A rule whose match errors cannot say "clean"; it is reported as found, the safer reading.
bool matches(const Rule& r, const QString& text) {
    // Only the first match is looked for: a rule gives at most one issue per file, however many
    // lines match.
    const auto m = r.pattern.match(text);
    // An invalid match result is logged with the rule's title and counted as found.
    if (!m.isValid()) {
        qCWarning(lcAudit).noquote().nospace()
            << "rule '" << r.title << "' failed while matching; reported as found";
        return true;
    }
    return m.hasMatch();
}

void runRules(const std::vector<Rule>& rules, const LoadedProject& snapshot,
              QList<ProjectAuditIssue>& issues) {
    // Issues come in the snapshot's file order, then rule order; the stable sort in evaluate keeps
    // this order among equal severity and title.
    for (const auto& [name, text] : snapshot.files) {
        for (const Rule& r : rules) {
            if (matches(r, text))
                issues.append(ProjectAuditIssue(r.category, r.severity, r.title, r.detail, name));
        }
    }
}

} // namespace

void ProjectAuditService::security(const LoadedProject& snapshot,
                                   QList<ProjectAuditIssue>& issues) {
    // One issue for the whole snapshot, tied to no file, with the count of redacted values in its
    // detail.
    if (snapshot.redactedCount > 0) {
        issues.append(ProjectAuditIssue(
            Cat::security, Sev::high, QStringLiteral("Secret-like value was redacted"),
            QString::number(snapshot.redactedCount) +
                QStringLiteral(
                    " value(s) matched local secret redaction patterns before the model request."),
            std::nullopt));
    }
    runRules(securityRules(), snapshot, issues);
}

void ProjectAuditService::bugs(const LoadedProject& snapshot, QList<ProjectAuditIssue>& issues) {
    runRules(bugRules(), snapshot, issues);
}

void ProjectAuditService::accessibilityAndResponsive(const LoadedProject& snapshot,
                                                     QList<ProjectAuditIssue>& issues) {
    runRules(layoutRules(), snapshot, issues);
}

ProjectAuditReport ProjectAuditService::evaluate(AuditSwitches switches,
                                                 const LoadedProject& snapshot) {
    QList<ProjectAuditIssue> issues;
    if (switches.securityAudit)
        security(snapshot, issues);
    // The bug switch also covers accessibility and responsive rules; there is no switch of their
    // own.
    if (switches.bugAudit) {
        bugs(snapshot, issues);
        accessibilityAndResponsive(snapshot, issues);
    }
    // Greater severity values come first; ties go by title in alphabetical order.
    std::stable_sort(issues.begin(), issues.end(),
                     [](const ProjectAuditIssue& a, const ProjectAuditIssue& b) {
                         if (a.severity() != b.severity())
                             return a.severity() > b.severity();
                         return a.title() < b.title();
                     });
    // mid returns every issue when there are fewer than kMaxIssues.
    return ProjectAuditReport(issues.mid(0, kMaxIssues));
}
