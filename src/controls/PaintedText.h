#pragma once

#include "theme/TextStyle.h"

#include <QHash>
#include <QWidget>

#include <optional>

// A painted label that wraps to a bounded number of lines and ends the last one with an
// ellipsis when the text does not fit. Its height follows its width.
class PaintedText : public QWidget {
    Q_OBJECT
public:
    // maxLines 0: as many lines as the text needs.
    PaintedText(QString text, TextStyle style, int maxLines = 1, QWidget* parent = nullptr);

    void setText(const QString& text);
    void setStyle(const TextStyle& style);
    // Painted with this opacity (0 hides the text but keeps its room), for fades that must not
    // nest a graphics effect inside an animated screen.
    void setOpacity(qreal opacity);
    qreal opacity() const { return m_opacity; }
    QString text() const { return m_text; }
    const TextStyle& style() const { return m_style; }
    // The lines as shown at the current width, the last one elided when cut.
    QStringList visibleLines() const { return linesFor(width()); }

    // The text broken into lines of at most width, at most maxLines of them.
    static QStringList layoutLines(const QString& text, const TextStyle& style, qreal width,
                                   int maxLines);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList linesFor(int width) const;

    QString m_text;
    TextStyle m_style;
    int m_maxLines;
    qreal m_opacity = 1;
    static constexpr int kCachedWidths = 8;
    void forgetLayout();

    mutable QHash<int, QStringList> m_linesByWidth;
    mutable std::optional<qreal> m_widestFirstLine;
};
