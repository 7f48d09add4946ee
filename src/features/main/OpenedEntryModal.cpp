#include "features/main/OpenedEntryModal.h"

#include "controls/IconButton.h"
#include "controls/PaintedText.h"
#include "features/overlay/ResultsView.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal kRadius = 22;
constexpr int kPad = 18;
} // namespace

OpenedEntryModal::OpenedEntryModal(const PromptHistoryEntry& entry, Clipboard* clipboard,
                                   std::function<void()> onClose, QWidget* parent)
    : QWidget(parent) {
    const AppTheme& t = AppTheme::dark();
    setFixedSize(kWidth, kHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPad, 14, kPad, kPad);
    column->setSpacing(10);
    auto* head = new QHBoxLayout;
    auto* heading =
        new PaintedText(entry.roughPrompt, t.ui(13, {.color = t.palette.secondaryText}));
    m_heading = heading;
    head->addWidget(heading, 1, Qt::AlignVCenter);
    m_close = new IconButton(OverlayIcon::cross, 22, QStringLiteral("Close"), std::move(onClose));
    head->addWidget(m_close, 0, Qt::AlignVCenter);
    column->addLayout(head);

    ResultsView::Inputs inputs;
    inputs.response = VellaroResponse(entry.improvedPrompt, entry.issuesFound, std::nullopt);
    inputs.trace = entry.trace;
    inputs.auditReport = entry.auditReport;
    inputs.verificationStatus = VerificationStatus::skipped;
    inputs.readOnly = true; // no copy and edit row; ⌘C and ⌘E reach empty actions
    m_results = new ResultsView(std::move(inputs), clipboard);
    column->addWidget(m_results, 1);
}

QString OpenedEntryModal::heading() const {
    return static_cast<PaintedText*>(m_heading)->text();
}

void OpenedEntryModal::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The panel's shadows are painted by nothing here: they would fall outside the widget.
    Decoration panel = AppTheme::dark().glassPanel(kRadius);
    panel.shadows.clear();
    // An opaque base under the glass, so the dashboard behind does not show through the text.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::dark().palette.background);
    p.drawRoundedRect(box, panel.radius, panel.radius);
    panel.paint(p, box);
}
