/*
 * Paints a label whose height follows its width. layoutLines breaks the text into lines with
 * QTextLayout, and linesFor keeps those results per width so that heightForWidth, sizeHint and
 * paintEvent share one shaping per width. paintEvent draws each line in a band one line high.
 * Every setter that can change the lines clears that cache through forgetLayout before asking for
 * new geometry and a repaint.
 */
#include "controls/PaintedText.h"

#include "controls/ControlPaint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

PaintedText::PaintedText(QString text, TextStyle style, int maxLines, QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_style(std::move(style))
    , m_maxLines(maxLines) {
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PaintedText::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    forgetLayout();
    updateGeometry();
    update();
}

void PaintedText::setOpacity(qreal opacity) {
    if (qFuzzyCompare(opacity, m_opacity))
        return;
    // Opacity never changes the lines or the size, so only a repaint follows.
    m_opacity = opacity;
    update();
}

void PaintedText::setStyle(const TextStyle& style) {
    m_style = style;
    forgetLayout();
    updateGeometry();
    update();
}

QStringList PaintedText::layoutLines(const QString& text, const TextStyle& style, qreal width,
                                     int maxLines) {
    QStringList lines;
    if (text.isEmpty() || width <= 0)
        return lines;
    // Line breaks in the text end a line; the layout wraps within each paragraph.
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flat, style.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With maxLines 2, the first line is taken as laid out. On the second, lines.size() is 1,
        // so the rest of the text becomes that line, elided. maxLines 0 never takes this branch.
        if (maxLines > 0 && lines.size() == maxLines - 1) {
            // The last allowed line takes the rest of the text, cut with an ellipsis.
            QString rest = flat.mid(line.textStart());
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            lines << controlPaint::elided(style, rest, width);
            break;
        }
        // Trimming drops the space at the wrap point and the line separator at the end of a
        // paragraph.
        lines << flat.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QStringList PaintedText::linesFor(int width) const {
    // Layouts probe the height at a few widths per pass and paint asks again: shaping the
    // text once per width is enough.
    const auto cached = m_linesByWidth.constFind(width);
    if (cached != m_linesByWidth.cend())
        return *cached;
    // A full cache is emptied whole: a ninth width starts it over with one entry.
    if (m_linesByWidth.size() >= kCachedWidths)
        m_linesByWidth.clear();
    return *m_linesByWidth.insert(width, layoutLines(m_text, m_style, width, m_maxLines));
}

void PaintedText::forgetLayout() {
    m_linesByWidth.clear();
    m_widestFirstLine.reset();
}

QSize PaintedText::sizeHint() const {
    if (!m_widestFirstLine)
        m_widestFirstLine =
            controlPaint::textWidth(m_style, m_text.section(QLatin1Char('\n'), 0, 0));
    // One pixel is added over the rounded width, so 200.3 gives 202. The 640 cap keeps a long
    // first paragraph from asking for a very wide label.
    const int w = qMin(qCeil(*m_widestFirstLine) + 1, 640);
    return QSize(w, heightForWidth(w));
}

QSize PaintedText::minimumSizeHint() const {
    return QSize(0, qCeil(controlPaint::lineHeight(m_style)));
}

int PaintedText::heightForWidth(int width) const {
    // Empty text still gets one line of room. Three lines of 18.5 give 55.5, rounded up to 56.
    const int lines = qMax<qsizetype>(1, linesFor(width).size());
    return qCeil(lines * controlPaint::lineHeight(m_style));
}

void PaintedText::paintEvent(QPaintEvent*) {
    // Nothing is drawn at zero, but the size hints are unchanged, so the room stays.
    if (m_opacity <= 0)
        return;
    QPainter p(this);
    p.setOpacity(m_opacity);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal lineHeight = controlPaint::lineHeight(m_style);
    // One direction for the whole text aligns every line to the same side.
    const bool rtl = m_text.isRightToLeft();
    qreal y = 0;
    for (const QString& line : visibleLines()) {
        controlPaint::drawText(p, QRectF(0, y, width(), lineHeight),
                               (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, line,
                               m_style);
        y += lineHeight;
    }
}
