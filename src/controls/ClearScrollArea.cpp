/*
 * Sets up a frameless scroll area with no horizontal bar, whose viewport and content skip filling
 * their background so the parent's background shows through.
 */
#include "controls/ClearScrollArea.h"

ClearScrollArea::ClearScrollArea(QWidget* parent)
    : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
}

void ClearScrollArea::setContent(QWidget* content) {
    setWidget(content);
    content->setAutoFillBackground(false); // setWidget turned it on
}
