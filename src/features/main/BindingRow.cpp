/*
 * Lays out one binding as a row: keycaps, the template icon and title, then either a stretch or a
 * red warning with status text, and finally the Edit and Remove links. Whether the row is active
 * is fixed at construction by whether the reason is empty; the row never changes afterwards.
 * Widgets created without a parent become the row's children once the layout adds them.
 */
#include "features/main/BindingRow.h"

#include "controls/KeycapBadge.h"
#include "controls/PaintedText.h"
#include "controls/TextLinkButton.h"
#include "features/main/TemplateIcon.h"
#include "platform/HotkeyCombo.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QPainter>

BindingRow::BindingRow(const QString& combo, const QuickTemplate& shown,
                       const QString& inactiveReason, Action edit, Action remove, QWidget* parent)
    : QWidget(parent)
    , m_title(shown.title)
    , m_inactive(inactiveReason) {
    const AppTheme& t = AppTheme::dark();
    const Palette& pal = t.palette;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 10, 10);
    row->setSpacing(10);
    m_keycaps = new KeycapBadge(QString(), KeycapSize::small);
    m_keycaps->setKeys(hotkeyCombo::keyCaps(combo)); // as this desktop names the keys
    row->addWidget(m_keycaps);
    row->addSpacing(4);
    row->addWidget(
        new IconView(templateIcon(shown), isActive() ? pal.secondaryText : pal.muted, 16));
    auto* title = new PaintedText(m_title, t.ui(13, {.color = pal.primaryText}));
    // Fixing the title to its natural width leaves the remaining space to the stretch or the
    // status text.
    title->setFixedWidth(title->sizeHint().width());
    row->addWidget(title, 0, Qt::AlignVCenter);
    if (isActive()) {
        row->addStretch(1);
    } else {
        row->addSpacing(6);
        row->addWidget(new IconView(OverlayIcon::warning, pal.danger, 14));
        m_status = new PaintedText(statusText(), t.ui(12, {.color = pal.danger}));
        // The tooltip carries the full status, which the stretched text shows only as far as the
        // row's width allows.
        m_status->setToolTip(statusText());
        row->addWidget(m_status, 1, Qt::AlignVCenter);
    }
    const TextStyle action = t.ui(12, {.color = pal.muted});
    m_edit = new TextLinkButton(QStringLiteral("Edit"), std::move(edit));
    m_edit->setLabelStyle(action);
    m_remove = new TextLinkButton(QStringLiteral("Remove"), std::move(remove));
    m_remove->setLabelStyle(action);
    row->addWidget(m_edit);
    row->addWidget(m_remove);
}

QStringList BindingRow::keycaps() const {
    return m_keycaps->keycaps();
}

QString BindingRow::statusText() const {
    // A reason of "in use" gives "Not active: in use".
    return m_inactive.isEmpty() ? QString() : QStringLiteral("Not active: ") + m_inactive;
}

void BindingRow::paintEvent(QPaintEvent*) {
    const AppTheme& t = AppTheme::dark();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    t.card(10).paint(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
