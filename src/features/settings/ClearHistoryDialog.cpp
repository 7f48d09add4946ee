/*
 * A fixed-width confirmation panel that asks whether to delete every stored analysis and reports
 * the answer once through a callback. open places it in a ModalBarrier spanning the window, and a
 * click on the barrier counts as no. answer ignores repeated replies, moves the callback out, and
 * schedules the scrim (or the bare dialog) for deletion before calling it.
 */
#include "features/settings/ClearHistoryDialog.h"

#include "controls/GhostButtonSmall.h"
#include "controls/PaintedText.h"
#include "features/main/ModalBarrier.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

ClearHistoryDialog::ClearHistoryDialog(int count, Answer onAnswer, QWidget* parent)
    : QWidget(parent)
    , m_count(count)
    , m_answer(std::move(onAnswer)) {
    const AppTheme& t = AppTheme::dark();
    // The width is fixed first so that the wrapped text's height can be computed from it at the
    // end of the constructor.
    setFixedWidth(380);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 20);
    column->setSpacing(10);
    column->addWidget(
        new PaintedText(QStringLiteral("Are you sure?"), t.display(18, QFont::DemiBold)));
    column->addWidget(
        new PaintedText(textFor(count), t.ui(13, {.color = t.palette.secondaryText}), 0));
    column->addSpacing(8);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    m_cancel = new GhostButtonSmall(QStringLiteral("Cancel"), [this] { answer(false); });
    buttons->addWidget(m_cancel);
    m_clear = new GhostButtonSmall(QStringLiteral("Clear All"), [this] { answer(true); });
    m_clear->setDanger();
    buttons->addWidget(m_clear);
    column->addLayout(buttons);
    // The text wraps: the height follows from the fixed width.
    setFixedHeight(column->hasHeightForWidth() ? column->totalHeightForWidth(width())
                                               : sizeHint().height());
}

// The barrier is created as a child of window and sized to its whole rect. Its callback holds a
// QPointer, so an outside click that arrives after the dialog is deleted does nothing.
ClearHistoryDialog* ClearHistoryDialog::open(QWidget* window, int count, Answer onAnswer) {
    auto* dialog = new ClearHistoryDialog(count, std::move(onAnswer));
    QPointer<ClearHistoryDialog> guard(dialog);
    auto* barrier = new ModalBarrier(
        dialog,
        [guard] {
            if (guard)
                guard->answer(false);
        },
        window);
    barrier->setGeometry(window->rect());
    barrier->raise();
    barrier->show();
    return dialog;
}

QString ClearHistoryDialog::textFor(int count) {
    return QStringLiteral("This will delete all %1 stored analyses. This cannot be undone.")
        .arg(count);
}

QWidget* ClearHistoryDialog::barrier() const {
    return qobject_cast<ModalBarrier*>(parentWidget());
}

// m_answered makes the first answer win. Cancel, Clear All and an outside click can all arrive,
// but the callback runs only once. The callback is moved into a local so it stays valid while the
// holder is being torn down.
void ClearHistoryDialog::answer(bool yes) {
    if (m_answered)
        return;
    m_answered = true;
    Answer reply = std::move(m_answer);
    // The scrim (or the dialog alone) goes after this click is done with it.
    QWidget* holder = barrier() ? parentWidget() : this;
    holder->hide();
    // deleteLater rather than delete: the click that led here is still being delivered to a child
    // of holder.
    holder->deleteLater();
    // An empty Answer is allowed; the dialog then just closes.
    if (reply)
        reply(yes);
}

void ClearHistoryDialog::paintEvent(QPaintEvent*) {
    const AppTheme& t = AppTheme::dark();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1-pixel hairline on pixel centres so it stays sharp.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(t.palette.hairline, 1));
    p.setBrush(t.palette.panel);
    p.drawRoundedRect(box, 14, 14);
}
