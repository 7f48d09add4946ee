/*
 * Builds a scrolling page with a chip for each catalogue template, a capture box while a template
 * is being bound, and the current bindings or an empty card. Picking a chip or a row's edit sets
 * m_binding and calls rebuild. A captured combination goes to bindCaptured and a removal goes to
 * removeBinding; each one stores through the bindings service, then rebuilds, then calls the
 * change callback. rebuild recreates the capture box and the rows from m_binding, m_inactive and
 * the service each time, so every change takes that one path.
 */
#include "features/main/QuickTemplatesScreen.h"

#include "controls/CardPanel.h"
#include "controls/ChipFlow.h"
#include "controls/ClearScrollArea.h"
#include "controls/HotkeyCapture.h"
#include "controls/KeycapBadge.h"
#include "controls/PaintedText.h"
#include "controls/SelectChip.h"
#include "core/Async.h"
#include "core/Log.h"
#include "features/main/BindingRow.h"
#include "features/main/TemplateIcon.h"
#include "platform/HotkeyCombo.h"
#include "services/stores/TemplateBindingsService.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Removes the widget at once from view, deleting it later: the click or key press that led
// here may still be running inside it.
void drop(QWidget* widget) {
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

// Fixes the label to its natural width, rounded up, so the flow layout places each text piece
// whole, like a chip, beside the keycap badge.
PaintedText* fitted(const QString& text, const TextStyle& style) {
    auto* label = new PaintedText(text, style);
    label->setFixedWidth(qCeil(label->sizeHint().width()));
    return label;
}

} // namespace

QuickTemplatesScreen::QuickTemplatesScreen(TemplateBindingsService& bindings,
                                           std::function<void()> bindingsChanged, QWidget* parent)
    : QWidget(parent)
    , m_bindings(bindings)
    , m_bindingsChanged(std::move(bindingsChanged)) {
    const AppTheme& t = AppTheme::dark();
    const Palette& pal = t.palette;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new ClearScrollArea(this);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(32, 8, 32, 28);
    column->setSpacing(0);
    scroll->setContent(content);
    outer->addWidget(scroll);

    auto* title = new QHBoxLayout;
    title->setSpacing(10);
    title->addWidget(new IconView(OverlayIcon::bolt, pal.accent, 24));
    title->addWidget(
        new PaintedText(QStringLiteral("Quick Templates"), t.display(24, QFont::DemiBold)), 1);
    column->addLayout(title);
    column->addSpacing(8);
    column->addWidget(new PaintedText(
        QStringLiteral("Bind a hotkey to a fixed analysis type. Press anywhere, get the same kind "
                       "of check every time."),
        t.ui(14, {.color = pal.secondaryText}), 0));
    column->addSpacing(26);

    column->addWidget(new PaintedText(QStringLiteral("TEMPLATES"), t.sectionLabel()));
    column->addSpacing(12);
    auto* chips = new ChipFlow(10, 600);
    for (const QuickTemplate& q : quickTemplates::catalogue()) {
        // Each chip captures its template by value, so its click handler does not depend on the
        // catalogue list after construction.
        auto* chip = new SelectChip(q.title, false, [this, q] { startBinding(q); });
        chip->setIconPainter(
            [icon = templateIcon(q)](QPainter& p, const QRectF& box, const QColor& colour) {
                overlayIcon::paint(p, box, icon, colour);
            });
        m_chips << chip;
        chips->add(chip);
    }
    column->addWidget(chips);

    m_captureSlot = new QVBoxLayout;
    column->addLayout(m_captureSlot);
    column->addSpacing(28);

    column->addWidget(new PaintedText(QStringLiteral("BINDINGS"), t.sectionLabel()));
    column->addSpacing(12);
    m_bindingsSlot = new QVBoxLayout;
    m_bindingsSlot->setSpacing(8);
    column->addLayout(m_bindingsSlot);
    column->addStretch(1);

    // Builds the bindings list or the empty card once at start; after this only rebuild and
    // rebuildBindings change them.
    rebuild();
    qCDebug(lcTemplates).noquote().nospace() << "shown with " << m_rows.size() << " bindings";
}

void QuickTemplatesScreen::setInactiveBindings(QMap<QString, QString> reasons) {
    // Equal reasons skip the rebuild, so a repeated report does not recreate every row.
    if (reasons == m_inactive)
        return;
    m_inactive = std::move(reasons);
    rebuildBindings();
}

bool QuickTemplatesScreen::showsEmptyCard() const {
    return m_emptyCard != nullptr;
}

void QuickTemplatesScreen::startBinding(const QuickTemplate& quickTemplate) {
    // Picking the template already being bound does nothing, which keeps the open capture box
    // instead of replacing it.
    if (m_binding && m_binding->id == quickTemplate.id)
        return;
    m_binding = quickTemplate;
    rebuild();
    qCDebug(lcTemplates).noquote().nospace()
        << "waiting for a combination for " << quickTemplate.id;
}

QCoro::Task<> QuickTemplatesScreen::bindCaptured(QString combo) {
    if (!m_binding)
        co_return;
    // The screen can be destroyed while the service stores the binding; QPointer turns null then,
    // and nothing after the await touches members without this check.
    QPointer<QuickTemplatesScreen> self(this);
    // The id is copied before the await because m_binding can change in the meantime, for instance
    // when another chip is picked. The binding must go to the template the combination was pressed
    // for.
    const QString id = m_binding->id;
    co_await m_bindings.bind(id, combo);
    qCDebug(lcTemplates).noquote().nospace() << id << " bound to " << combo;
    if (!self)
        co_return;
    // Clearing m_binding before rebuild makes rebuild drop the capture box and deselect every
    // chip.
    m_binding.reset();
    // Whether the new combination works is known once the hotkeys are registered again.
    m_inactive.remove(id);
    rebuild();
    // The callback runs only after the screen already shows the new list.
    if (m_bindingsChanged)
        m_bindingsChanged();
}

// The id is taken by value: the row whose button started this is dropped by rebuild while the
// coroutine may still be running.
QCoro::Task<> QuickTemplatesScreen::removeBinding(QString templateId) {
    QPointer<QuickTemplatesScreen> self(this);
    co_await m_bindings.unbind(templateId);
    if (!self)
        co_return;
    rebuild();
    if (m_bindingsChanged)
        m_bindingsChanged();
}

void QuickTemplatesScreen::rebuild() {
    // A chip shows as selected only while a binding is in progress and its label equals that
    // template's title; when idle, every chip is cleared.
    for (SelectChip* chip : m_chips)
        chip->setSelected(m_binding && chip->label() == m_binding->title);

    // The capture box is recreated on every rebuild, even for the same template, so its prompt
    // always names the current one.
    drop(m_capture);
    m_capture = nullptr;
    // The slot has a top margin only while a capture box is in it, so the empty slot adds no
    // space.
    m_captureSlot->setContentsMargins(0, 0, 0, 0);
    if (m_binding) {
        m_capture = new HotkeyCapture(
            [this](const QString& combo) {
                // The combination goes to a detached coroutine; the capture box itself is dropped
                // later, by the rebuild that bindCaptured runs.
                async::startDetached(bindCaptured(combo), "bind template hotkey");
            },
            QStringLiteral("Press a key combination to bind to '") + m_binding->title +
                QStringLiteral("'"));
        m_captureSlot->setContentsMargins(0, 16, 0, 0);
        m_captureSlot->addWidget(m_capture);
        m_capture->show();
    }
    rebuildBindings();
}

void QuickTemplatesScreen::rebuildBindings() {
    // Old rows and the old card are dropped before anything new is added, so the slot never holds
    // both the empty card and rows.
    for (BindingRow* row : std::as_const(m_rows))
        drop(row);
    m_rows.clear();
    drop(m_emptyCard);
    m_emptyCard = nullptr;

    // Rows follow the order in which the service returns the bindings.
    const QList<TemplateBindingsService::Binding> all = m_bindings.all();
    if (all.isEmpty()) {
        m_emptyCard = buildEmptyCard();
        m_bindingsSlot->addWidget(m_emptyCard);
        return;
    }
    for (const auto& [id, combo] : all) {
        // For a template with no inactive reason, QMap::value gives an empty string. Edit starts
        // binding the row's template again, looked up by id; remove runs detached.
        auto* row = new BindingRow(
            combo, quickTemplates::byId(id), m_inactive.value(id),
            [this, id] { startBinding(quickTemplates::byId(id)); },
            [this, id] { async::startDetached(removeBinding(id), "remove template hotkey"); });
        m_rows << row;
        m_bindingsSlot->addWidget(row);
    }
}

// The hint is built as three flow items (text, a keycap badge, more text), so the example
// combination appears as keycaps inside the sentence.
QWidget* QuickTemplatesScreen::buildEmptyCard() {
    const AppTheme& t = AppTheme::dark();
    auto* card = new CardPanel;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(22, 20, 22, 22);
    column->setSpacing(10);
    column->addWidget(
        new PaintedText(QStringLiteral("No quick templates yet"), t.display(20, QFont::Normal)));
    const TextStyle body = t.ui(13, {.color = t.palette.secondaryText});
    auto* line = new ChipFlow(0, 600);
    line->add(fitted(QStringLiteral("Pick a template above, or bind "), body));
    auto* example = new KeycapBadge(QString(), KeycapSize::small);
    example->setKeys(hotkeyCombo::keyCaps(QStringLiteral("⌘⇧1")));
    line->add(example);
    line->add(fitted(QStringLiteral(" → 'Security check'. Then press it anywhere to run that "
                                    "check instantly."),
                     body));
    column->addWidget(line);
    return card;
}
