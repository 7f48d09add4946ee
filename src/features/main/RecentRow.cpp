/*
 * Paints one history entry: the prompt, elided, beside its right-aligned relative time, a project
 * line below, and a QualityInline child under those when the entry has a quality status. heightFor
 * and resizeEvent use the same kBaseHeight and kQualityGap, so the height the card reserves
 * matches where the quality line is placed.
 */
#include "features/main/RecentRow.h"

#include "controls/ControlPaint.h"
#include "features/main/QualityInline.h"
#include "theme/AppTheme.h"

#include <QPainter>

namespace {
constexpr int kQualityGap = 4;
constexpr int kTimeGap = 10;

TextStyle promptStyle() {
    return AppTheme::dark().ui(13);
}
TextStyle metaStyle() {
    const AppTheme& t = AppTheme::dark();
    return t.ui(11, {.color = t.palette.muted});
}
} // namespace

RecentRow::RecentRow(QWidget* parent)
    : ClickableControl(parent)
    , m_quality(new QualityInline(this)) {
    // Hidden until setEntry shows an entry with a status; because rows are reused, setEntry sets
    // the visibility on every call.
    m_quality->hide();
}

int RecentRow::heightFor(const PromptHistoryEntry& entry) {
    // With a status: 40 + 16 + 4 = 60 pixels; without one: 40.
    return kBaseHeight + (entry.qualityStatus ? QualityInline::kHeight + kQualityGap : 0);
}

void RecentRow::setEntry(PromptHistoryEntry entry, QString when) {
    m_entry = std::move(entry);
    m_when = std::move(when);
    m_quality->setVisible(m_entry.qualityStatus.has_value());
    // Without a status the child keeps what it last showed, but it stays hidden and quality()
    // returns null.
    if (m_entry.qualityStatus)
        m_quality->setQuality(m_entry.qualityStatus, m_entry.qualitySummary);
    setAccessibleName(m_entry.roughPrompt);
    update();
}

QualityInline* RecentRow::quality() const {
    return m_entry.qualityStatus ? m_quality : nullptr;
}

QString RecentRow::projectLine() const {
    // Shows the first six characters of the hash; a shorter hash is shown whole.
    return QStringLiteral("project ") + m_entry.projectPathHash.left(6);
}

void RecentRow::resizeEvent(QResizeEvent*) {
    // Placed at y 42, two pixels into the gap, and ending at 58, inside the 60 pixels reserved by
    // heightFor.
    m_quality->setGeometry(0, kBaseHeight + kQualityGap - 2, width(), QualityInline::kHeight);
}

void RecentRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The hover highlight reaches 6 pixels past each side and 4 above and below, at no more than
    // 4% opacity at full hover.
    if (hoverAmount() > 0)
        controlPaint::roundedBox(
            p, QRectF(rect()).adjusted(-6, -4, 6, 4), 8,
            Palette::withOpacity(AppTheme::dark().palette.primaryText, 0.04 * hoverAmount()),
            Qt::transparent);
    const TextStyle prompt = promptStyle();
    const TextStyle meta = metaStyle();
    // The time is measured first and gets its own width plus one pixel; the prompt takes the rest
    // minus a 10-pixel gap. At width 300 with a 39-pixel time, the prompt box is 250 pixels wide.
    const qreal timeWidth = controlPaint::textWidth(meta, m_when) + 1;
    const qreal line = controlPaint::lineHeight(prompt);
    const QRectF promptBox(0, 0, width() - timeWidth - kTimeGap, line);
    controlPaint::drawText(p, promptBox, Qt::AlignLeft | Qt::AlignVCenter,
                           controlPaint::elided(prompt, m_entry.roughPrompt, promptBox.width()),
                           prompt);
    controlPaint::drawText(p, QRectF(width() - timeWidth, 0, timeWidth, line),
                           Qt::AlignRight | Qt::AlignVCenter, m_when, meta);
    // The project line sits 2 pixels below the first line.
    controlPaint::drawText(p, QRectF(0, line + 2, width(), controlPaint::lineHeight(meta)),
                           Qt::AlignLeft | Qt::AlignVCenter, projectLine(), meta);
}
