/*
 * Makes a frameless scroll area whose viewport and content paint no background, so whatever lies
 * beneath shows through, and styles its scroll bars from the dark theme's palette.
 */
#include "controls/QuietScrollArea.h"

#include "theme/AppTheme.h"

QuietScrollArea::QuietScrollArea(QWidget* parent)
    : QScrollArea(parent) {
    const Palette& pal = AppTheme::dark().palette;
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    // Bars are 6 px thick with a 3 px radius, so the handle ends are fully round. Zero-size step
    // buttons remove the arrows. The handle is primary text at 22 % opacity, written with its
    // alpha as #AARRGGBB.
    setStyleSheet(
        QStringLiteral("QScrollArea { background: transparent; }"
                       "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
                       "QScrollBar:horizontal { background: transparent; height: 6px; margin: 0; }"
                       "QScrollBar::handle { background: %1; border-radius: 3px; min-height: 18px; "
                       "min-width: 18px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
            .arg(Palette::withOpacity(pal.primaryText, 0.22).name(QColor::HexArgb)));
}

void QuietScrollArea::setContent(QWidget* content) {
    setWidget(content);
    // Has to come after setWidget, which turns filling on for the content it is given.
    content->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}
