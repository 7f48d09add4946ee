/*
 * Declares the results screen and its Inputs bundle: the response, optional trace, audit and
 * quality reports, verification status, callbacks, read-only flag and primary button texts. The
 * entry, stagger and copied-confirmation timings are public constants. The accessors expose the
 * child widgets, and those for parts that were not built return null.
 */
#pragma once

#include "controls/ShortcutKeys.h"
#include "models/AnalysisTrace.h"
#include "models/ProjectAuditReport.h"
#include "models/ResponseQualityReport.h"
#include "models/VellaroResponse.h"
#include "services/analysis/VerificationStatus.h"

#include <QWidget>

#include <functional>
#include <optional>

class AuditCard;
class Clipboard;
class GhostButton;
class GradientButton;
class PromptSection;
class QScrollArea;
class QualityCard;
class TraceCard;
class TransformEffect;

// The finished draft: how far it can be trusted, the improved prompt and the issues found,
// with copy and edit actions unless shown read-only.
class ResultsView : public QWidget {
    Q_OBJECT
public:
    // How long the primary button shows "Copied" before its label and hint return.
    static constexpr int kCopiedMs = 1300;
    // The wait before the view fades in; the issue cards start after this delay plus kEntryMs.
    static constexpr int kEntryDelayMs = 100;
    static constexpr int kEntryMs = 300;
    // The gap between the start times of consecutive issue cards.
    static constexpr int kIssueStaggerMs = 80;

    // Moved into the view at construction. Either callback may be empty, because every call site
    // checks before calling.
    struct Inputs {
        VellaroResponse response{QString(), {}, std::nullopt};
        std::function<void()> onCopy;
        std::function<void()> onEdit;
        std::optional<AnalysisTrace> trace;
        std::optional<ProjectAuditReport> auditReport;
        std::optional<ResponseQualityReport> qualityReport;
        // The default of skipped shows no verified chip on the prompt.
        VerificationStatus verificationStatus = VerificationStatus::skipped;
        // Read-only removes the action row and both buttons, but the copy and edit shortcuts still
        // work.
        bool readOnly = false;
        // The label and hint shown on the primary button, and restored there after the "Copied"
        // confirmation.
        QString primaryLabel = QStringLiteral("Copy Prompt");
        QString primaryHint = shortcutKeys::hint(shortcutKeys::copy);
    };

    // clipboard serves the prompt section's own copy icon; it may be null.
    ResultsView(Inputs inputs, Clipboard* clipboard, QWidget* parent = nullptr);

    // Runs the copy action and shows the confirmation, as the primary button does.
    void copyPrimary();
    bool isShowingCopied() const { return m_copied; }

    QualityCard* qualityCard() const { return m_quality; }
    AuditCard* auditCard() const { return m_audit; }
    TraceCard* traceCard() const { return m_trace; }
    PromptSection* promptSection() const { return m_prompt; }
    // Returns a copy of the list, which is empty when the response has no issues.
    QList<QWidget*> issueCards() const { return m_issues; }
    // Null when the view is read-only, and likewise for editButton and actionRow.
    GradientButton* copyButton() const { return m_copyButton; }
    GhostButton* editButton() const { return m_editButton; }
    QWidget* actionRow() const { return m_actionRow; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildIssues();
    void setCopied(bool copied);
    void startEntry();

    Inputs m_inputs;
    bool m_copied = false;
    bool m_entered = false;
    QScrollArea* m_scroll;
    QualityCard* m_quality = nullptr;
    AuditCard* m_audit = nullptr;
    TraceCard* m_trace = nullptr;
    PromptSection* m_prompt;
    QList<QWidget*> m_issues;
    QWidget* m_actionRow = nullptr;
    GradientButton* m_copyButton = nullptr;
    GhostButton* m_editButton = nullptr;
    TransformEffect* m_effect = nullptr;
};
