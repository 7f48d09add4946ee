#pragma once

#include "models/QuickTemplate.h"

#include <QCoroTask>
#include <QMap>
#include <QWidget>

#include <functional>
#include <optional>

class BindingRow;
class HotkeyCapture;
class QVBoxLayout;
class SelectChip;
class TemplateBindingsService;

// The quick templates section: pick a template, press a combination to bind it, and see,
// edit or remove the bindings. Every change of a binding registers the global hotkeys again
// at once. The template being bound lasts while the screen is shown.
class QuickTemplatesScreen : public QWidget {
    Q_OBJECT
public:
    QuickTemplatesScreen(TemplateBindingsService& bindings, std::function<void()> bindingsChanged,
                         QWidget* parent = nullptr);

    // Why bound templates' hotkeys are not active, by template id.
    void setInactiveBindings(QMap<QString, QString> reasons);

    // The template whose combination the capture box waits for; none when idle.
    const std::optional<QuickTemplate>& bindingTemplate() const { return m_binding; }
    void startBinding(const QuickTemplate& quickTemplate);
    QCoro::Task<> bindCaptured(QString combo);
    QCoro::Task<> removeBinding(QString templateId);

    QList<SelectChip*> templateChips() const { return m_chips; }
    HotkeyCapture* capture() const { return m_capture; }
    QList<BindingRow*> rows() const { return m_rows; }
    bool showsEmptyCard() const;

private:
    void rebuild();
    void rebuildBindings();
    QWidget* buildEmptyCard();

    TemplateBindingsService& m_bindings;
    std::function<void()> m_bindingsChanged;
    QMap<QString, QString> m_inactive;
    std::optional<QuickTemplate> m_binding;

    QList<SelectChip*> m_chips;
    QVBoxLayout* m_captureSlot;
    HotkeyCapture* m_capture = nullptr;
    QVBoxLayout* m_bindingsSlot;
    QWidget* m_emptyCard = nullptr;
    QList<BindingRow*> m_rows;
};
