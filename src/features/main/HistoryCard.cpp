/*
 * Paints one history card and computes its height without a layout. heightFor adds up fixed
 * heights for the title, one or two improved-prompt lines, the meta row and one line per optional
 * quality, audit or trace row. paintEvent walks the same heights downward, so the two must stay in
 * step. A nested star control, placed by resizeEvent, shows the favourite state pushed in by
 * setEntry and runs the action given by setStarAction. improvedAdvance and improvedLinesFor let a
 * list choose the line count before any card exists.
 */
#include "features/main/HistoryCard.h"

#include "controls/ControlPaint.h"
#include "controls/OverlayIcon.h"
#include "controls/PaintedText.h"
#include "features/main/QualityStatusLook.h"
#include "features/overlay/AuditStatusLook.h"
#include "theme/AppTheme.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
// These fixed vertical metrics are used by both heightFor and paintEvent. Changing one changes the
// computed height and the painted layout together.
constexpr int kStar = 26;
constexpr int kTitleLine = 20;
constexpr int kImprovedGap = 6;
constexpr int kImprovedLine = 17;
constexpr int kMetaGap = 10;
constexpr int kPillHeight = 20;
constexpr int kExtraGap = 6;
constexpr int kExtraLine = 16;
constexpr int kIcon = 13;
constexpr int kIconGap = 6;

TextStyle titleStyle() {
    return AppTheme::dark().ui(14, {.weight = QFont::Medium});
}
TextStyle improvedStyle() {
    const AppTheme& t = AppTheme::dark();
    return t.mono(11.5, {.color = t.palette.muted});
}
TextStyle metaStyle() {
    const AppTheme& t = AppTheme::dark();
    return t.ui(11, {.color = t.palette.muted});
}

// The favourite star: filled in the accent for a favourite, outlined and muted otherwise.
class FavoriteStar : public ClickableControl {
public:
    using ClickableControl::ClickableControl;
    // The tool tip and accessible name follow the state, so each one says what the next click will
    // do.
    void setFavorite(bool on) {
        m_on = on;
        setToolTip(on ? QStringLiteral("Remove from favorites")
                      : QStringLiteral("Add to favorites"));
        setAccessibleName(toolTip());
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const Palette& pal = AppTheme::dark().palette;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        shrinkWhilePressed(p, QRectF(rect()).center(), 0.08);
        if (hoverAmount() > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(Palette::withOpacity(pal.primaryText, 0.08 * hoverAmount()));
            p.drawEllipse(QRectF(rect()));
        }
        const QColor colour =
            m_on ? pal.accent : Palette::mix(pal.muted, pal.secondaryText, hoverAmount());
        overlayIcon::paint(p, QRectF(rect()).adjusted(4, 4, -4, -4),
                           m_on ? OverlayIcon::starFilled : OverlayIcon::star, colour);
    }

private:
    bool m_on = false;
};

} // namespace

HistoryCard::HistoryCard(QWidget* parent)
    : ClickableControl(parent)
    , m_star(new FavoriteStar(this)) {
    m_star->setFixedSize(kStar, kStar);
    // This cast is valid because m_star is always created as a FavoriteStar in this constructor.
    // The call sets the initial tool tip and accessible name.
    static_cast<FavoriteStar*>(m_star)->setFavorite(false);
}

void HistoryCard::setEntry(PromptHistoryEntry entry, bool favorite, QString when,
                           int improvedLines) {
    m_entry = std::move(entry);
    m_favorite = favorite;
    m_when = std::move(when);
    m_improvedLines = improvedLines;
    static_cast<FavoriteStar*>(m_star)->setFavorite(favorite);
    setAccessibleName(m_entry.roughPrompt);
    update();
}

void HistoryCard::setStarAction(Action toggle) {
    m_star->setAction(std::move(toggle));
}

QString HistoryCard::projectPill() const {
    // Only the first six characters of the hash are shown. For example, a hash starting "abcdef12"
    // gives "project abcdef".
    return QStringLiteral("project ") + m_entry.projectPathHash.left(6);
}

QString HistoryCard::qualityLabel() const {
    return m_entry.qualityStatus ? QualityStatusLook::of(m_entry.qualityStatus).title : QString();
}

QString HistoryCard::qualityText() const {
    return m_entry.qualityStatus ? m_entry.qualitySummary.value_or(QString()) : QString();
}

QString HistoryCard::auditText() const {
    if (!m_entry.auditStatus)
        return {};
    // An audit with no summary still gets a line, using a default text.
    return m_entry.auditSummary.value_or(QStringLiteral("Local audit complete"));
}

QString HistoryCard::traceText() const {
    return m_entry.trace ? m_entry.trace->groundedSummary() : QString();
}

// The title, improved prompt and meta row always show, and each optional row adds one, giving 3 to
// 6.
int HistoryCard::rowCount() const {
    return 3 + int(m_entry.qualityStatus.has_value()) + int(m_entry.auditStatus.has_value()) +
           int(m_entry.trace.has_value());
}

int HistoryCard::heightFor(const PromptHistoryEntry& entry, int improvedLines) {
    const int extras = int(entry.qualityStatus.has_value()) + int(entry.auditStatus.has_value()) +
                       int(entry.trace.has_value());
    // Worked example with two improved lines and all three extras: 32 + 20 + 6 + 34 + 10 + 20 + 3
    // × 22 = 188 pixels.
    return 2 * kPadding + kTitleLine + kImprovedGap + improvedLines * kImprovedLine + kMetaGap +
           kPillHeight + extras * (kExtraGap + kExtraLine);
}

qreal HistoryCard::improvedAdvance(const QString& improvedPrompt) {
    // The metrics are built once, on the first call, from the improved style's font and then
    // reused, so later changes to that style are not picked up here.
    static const QFontMetricsF metrics(improvedStyle().font());
    return metrics.horizontalAdvance(improvedPrompt);
}

int HistoryCard::improvedLinesFor(qreal advance, int cardWidth) {
    // One pixel of slack absorbs fractional advances. On a 400-wide card the text box is 368, so
    // an advance of up to 369 stays on one line.
    return advance <= cardWidth - 2 * kPadding + 1 ? 1 : 2;
}

void HistoryCard::resizeEvent(QResizeEvent*) {
    // The star is pushed 5 pixels into the right padding and centred on the title line. In integer
    // division (20 − 26) / 2 is −3, so the star's top sits at y = 13.
    m_star->move(width() - kPadding - kStar + 5, kPadding + (kTitleLine - kStar) / 2);
}

void HistoryCard::paintEvent(QPaintEvent*) {
    const AppTheme& t = AppTheme::dark();
    const Palette& pal = t.palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    t.card().paint(p, box);
    if (hoverAmount() > 0)
        controlPaint::roundedBox(p, box, 16,
                                 Palette::withOpacity(pal.primaryText, 0.03 * hoverAmount()),
                                 Palette::withOpacity(pal.accent, 0.25 * hoverAmount()));

    const qreal left = kPadding;
    const qreal inner = width() - 2 * kPadding;
    qreal y = kPadding;
    const TextStyle title = titleStyle();
    // The title stops short of the star plus a 6-pixel gap, and it is elided to that width.
    const QRectF titleBox(left, y, inner - kStar - 6, kTitleLine);
    controlPaint::drawText(p, titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                           controlPaint::elided(title, m_entry.roughPrompt, titleBox.width()),
                           title);
    y += kTitleLine + kImprovedGap;

    const TextStyle improved = improvedStyle();
    const QStringList lines =
        PaintedText::layoutLines(m_entry.improvedPrompt, improved, inner, m_improvedLines);
    for (const QString& line : lines) {
        controlPaint::drawText(p, QRectF(left, y, inner, kImprovedLine),
                               Qt::AlignLeft | Qt::AlignVCenter, line, improved);
        y += kImprovedLine;
    }
    // Skips the space of any line the layout left unfilled, so the meta row lands where heightFor
    // put it even when the prompt needs fewer than m_improvedLines lines.
    y += (m_improvedLines - int(lines.size())) * kImprovedLine + kMetaGap;

    const TextStyle meta = metaStyle();
    const QString pill = projectPill();
    // The pill is the text width plus 9 pixels on each side, while the relative time is
    // right-aligned across the same row.
    const qreal pillWidth = controlPaint::textWidth(meta, pill) + 18;
    controlPaint::roundedBox(p, QRectF(left, y, pillWidth, kPillHeight), kPillHeight / 2.0,
                             Palette::withOpacity(pal.background, 0.45), pal.hairline);
    controlPaint::drawText(p, QRectF(left, y, pillWidth, kPillHeight), Qt::AlignCenter, pill, meta);
    controlPaint::drawText(p, QRectF(left, y, inner, kPillHeight),
                           Qt::AlignRight | Qt::AlignVCenter, m_when, meta);
    y += kPillHeight;

    // One icon and one line of text, cut to the card's width.
    const auto line = [&](OverlayIcon icon, const QColor& colour, const QString& lead,
                          const QString& text) {
        y += kExtraGap;
        overlayIcon::paint(p, QRectF(left, y + (kExtraLine - kIcon) / 2.0, kIcon, kIcon), icon,
                           colour);
        qreal x = left + kIcon + kIconGap;
        // Only the quality row passes a lead. It is drawn bold in the row's colour, and the row's
        // text starts after it plus a gap.
        if (!lead.isEmpty()) {
            TextStyle bold = meta.withColor(colour).withWeight(QFont::Bold);
            controlPaint::drawText(p, QRectF(x, y, inner, kExtraLine),
                                   Qt::AlignLeft | Qt::AlignVCenter, lead, bold);
            x += controlPaint::textWidth(bold, lead) + kIconGap;
        }
        const qreal room = left + inner - x;
        controlPaint::drawText(p, QRectF(x, y, room, kExtraLine), Qt::AlignLeft | Qt::AlignVCenter,
                               controlPaint::elided(meta, text, room), meta);
        y += kExtraLine;
    };
    // Each optional row advances y by kExtraGap + kExtraLine, matching one extra counted by
    // heightFor.
    if (m_entry.qualityStatus) {
        const QualityStatusLook look = QualityStatusLook::of(m_entry.qualityStatus);
        line(look.icon, look.color, look.title, qualityText());
    }
    if (m_entry.auditStatus) {
        const AuditStatusLook look = AuditStatusLook::of(*m_entry.auditStatus);
        line(look.icon, look.colour, {}, auditText());
    }
    if (m_entry.trace)
        line(OverlayIcon::radar, pal.muted, {}, traceText());
}
