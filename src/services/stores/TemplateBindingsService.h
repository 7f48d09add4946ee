#pragma once

#include "platform/BoxStore.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <utility>

// Which hotkey combination (text form, "⌘⇧R") is bound to which quick template.
class TemplateBindingsService {
public:
    using Binding = std::pair<QString, QString>; // template id → combo text

    explicit TemplateBindingsService(Box box)
        : m_box(std::move(box)) {}

    QCoro::Task<> bind(QString templateId, QString combo);
    QCoro::Task<> unbind(QString templateId);
    // In the box's key order (ids ascending); entries that are not text are skipped.
    QList<Binding> all() const;

private:
    Box m_box;
};
