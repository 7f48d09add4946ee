/*
 * Lays out a key combination as a row of rounded keycaps, one for each entry of m_keycaps.
 * setCombination splits the text into characters. setKeys takes whole names and joins them with
 * '+' to form the combination and the accessible name. metrics() picks font, padding, radius and
 * gap from the size. capWidths turns each keycap's text into a width, and both sizeHint and
 * paintEvent walk those widths left to right, so measuring and painting agree.
 */
#include "controls/KeycapBadge.h"

#include "controls/ControlPaint.h"
#include "theme/AppTheme.h"

#include <QPainter>

struct KeycapBadge::Metrics {
    TextStyle text;
    qreal padX;
    qreal padY;
    qreal radius;
    qreal gap;
};

KeycapBadge::KeycapBadge(const QString& combination, KeycapSize size, QWidget* parent)
    : QWidget(parent)
    , m_size(size) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCombination(combination);
}

void KeycapBadge::setCombination(const QString& combination) {
    m_combination = combination;
    m_keycaps = splitCharacters(combination);
    setAccessibleName(combination);
    updateGeometry();
    update();
}

void KeycapBadge::setKeys(const QStringList& keys) {
    m_combination = keys.join(QLatin1Char('+'));
    m_keycaps = keys;
    setAccessibleName(m_combination);
    updateGeometry();
    update();
}

QStringList KeycapBadge::splitCharacters(const QString& text) {
    QStringList out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate followed by a low one counts as one character and stays one keycap. A
        // lone surrogate becomes an entry of its own, so three code units where the first two form
        // a pair give two entries.
        const bool pair =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        out.append(text.mid(i, pair ? 2 : 1));
        if (pair)
            ++i;
    }
    return out;
}

KeycapBadge::Metrics KeycapBadge::metrics() const {
    const AppTheme& t = AppTheme::dark();
    const TextStyle text = [&](qreal size) {
        return t.mono(size, {.color = t.palette.secondaryText, .weight = QFont::Medium});
    }(m_size == KeycapSize::small ? 10 : 12);
    // Small keycaps use tighter padding, radius and gap than medium ones, matching the 10 pt
    // against 12 pt text.
    if (m_size == KeycapSize::small)
        return {text, 5, 2, 4, 3};
    return {text, 8, 5, 6, 5};
}

QList<qreal> KeycapBadge::capWidths() const {
    const Metrics m = metrics();
    QList<qreal> widths;
    // Each width is the text width rounded up plus both side paddings. Medium text 7.3 px wide
    // gives 8 + 2 × 8 = 24.
    for (const QString& cap : m_keycaps)
        widths.append(qCeil(controlPaint::textWidth(m.text, cap)) + 2 * m.padX);
    return widths;
}

QSize KeycapBadge::sizeHint() const {
    const Metrics m = metrics();
    const QList<qreal> widths = capWidths();
    qreal width = 0;
    for (qreal w : widths)
        width += w;
    // Gaps sit only between keycaps, so an empty list has width 0 and no gap is added.
    if (!widths.isEmpty())
        width += m.gap * (widths.size() - 1);
    // One pixel below for the keycaps' shadow.
    return QSize(qCeil(width), qCeil(m.text.lineHeight() + 2 * m.padY) + 1);
}

void KeycapBadge::paintEvent(QPaintEvent*) {
    const Palette& pal = AppTheme::dark().palette;
    const Metrics m = metrics();
    const QList<qreal> widths = capWidths();
    const qreal capHeight = m.text.lineHeight() + 2 * m.padY;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    qreal x = 0;
    for (int i = 0; i < m_keycaps.size(); ++i) {
        const QRectF cap(x, 0, widths.at(i), capHeight);
        p.setPen(Qt::NoPen);
        // The shadow is the keycap's own rounded shape one pixel lower, drawn first so the keycap
        // covers all of it except the bottom edge.
        p.setBrush(Palette::withOpacity(pal.shadow, 0.2));
        p.drawRoundedRect(cap.translated(0, 1), m.radius, m.radius);
        controlPaint::roundedBox(p, cap, m.radius, pal.panel, pal.hairline);
        controlPaint::drawText(p, cap, Qt::AlignCenter, m_keycaps.at(i), m.text);
        // Advances past this keycap and one gap, the same sum sizeHint uses.
        x += widths.at(i) + m.gap;
    }
}
