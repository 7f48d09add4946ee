#pragma once

#include <QList>
#include <QString>

// A ready-made request that can be bound to a hotkey of its own.
struct QuickTemplate {
    QString id;
    QString icon;
    QString title;
    QString prompt;
};

namespace quickTemplates {
// The fixed catalogue, in display order.
const QList<QuickTemplate>& catalogue();
// The template with that id, or the first of the catalogue when none has it.
const QuickTemplate& byId(const QString& id);
} // namespace quickTemplates
