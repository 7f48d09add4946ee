/*
 * Serves as the base for result sections: it lays children out in a padded vertical column and
 * paints the theme's card behind them. A valid accent swaps the card's border and gradient for
 * faint tints of that colour, while the default invalid QColor keeps the plain theme card.
 */
#include "features/overlay/ResultCard.h"

#include "theme/AppTheme.h"

#include <QPainter>
#include <QVBoxLayout>

ResultCard::ResultCard(QColor accent, QWidget* parent)
    : QWidget(parent)
    , m_accent(std::move(accent)) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(14, 11, 14, 12);
    m_column->setSpacing(4);
}

void ResultCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Decoration card = AppTheme::dark().card(14);
    if (m_accent.isValid()) {
        card.border = Palette::withOpacity(m_accent, 0.30);
        card.stops = {{0.0, Palette::withOpacity(m_accent, 0.10)},
                      {1.0, Palette::withOpacity(m_accent, 0.04)}};
    }
    card.paint(p, rect());
}
