/*
 * Builds one notification row: a 34-pixel tile with the notification's icon text, a column of
 * title, body and date, and a close button that runs the dismiss callback it was handed. The card
 * keeps its own copy of the notification and exposes it and the close button. It paints nothing
 * itself; its children do the drawing.
 */
#include "features/main/NotificationCard.h"

#include "controls/ControlPaint.h"
#include "controls/IconButton.h"
#include "controls/PaintedText.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The notification's own icon, a short text such as an emoji, on an accent tile.
class EmojiTile : public QWidget {
public:
    EmojiTile(QString text, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_text(std::move(text)) {
        setFixedSize(34, 34);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& t = AppTheme::dark();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Corner radius 8 with a 14 % accent wash and no visible border.
        controlPaint::roundedBox(p, QRectF(rect()), 8, Palette::withOpacity(t.palette.accent, 0.14),
                                 Qt::transparent);
        // The icon text is centred across the whole tile in both directions.
        controlPaint::drawText(p, QRectF(rect()), Qt::AlignCenter, m_text,
                               t.ui(16, {.height = 1.0}));
    }

private:
    QString m_text;
};

} // namespace

QString NotificationCard::dateText(const LocalDateTime& timestamp) {
    // Only the date is shown, without the time, so two notifications from the same day show the
    // same text.
    return timestamp.date().toString(QStringLiteral("M/d/yyyy"));
}

NotificationCard::NotificationCard(AppNotification notification, std::function<void()> onDismiss,
                                   QWidget* parent)
    : QWidget(parent)
    , m_notification(std::move(notification)) {
    const AppTheme& t = AppTheme::dark();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // Top-aligned, so the tile stays level with the title when the body wraps over several lines.
    row->addWidget(new EmojiTile(m_notification.icon), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(new PaintedText(m_notification.title, t.ui(13, {.weight = QFont::DemiBold})));
    column->addWidget(
        new PaintedText(m_notification.body, t.ui(12, {.color = t.palette.secondaryText}), 0));
    column->addWidget(
        new PaintedText(dateText(m_notification.timestamp), t.ui(11, {.color = t.palette.muted})));
    row->addLayout(column, 1);
    // The dismiss callback moves into the close button; the card does not remove itself.
    m_dismiss = new IconButton(OverlayIcon::cross, 18, QString(), std::move(onDismiss));
    row->addWidget(m_dismiss, 0, Qt::AlignTop);
}
