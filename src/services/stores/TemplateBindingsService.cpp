/*
 * Keeps one box entry per template id whose value is its hotkey combo text: bind puts (replacing
 * an existing combo), unbind removes and all reads every entry back.
 */
#include "services/stores/TemplateBindingsService.h"

#include "core/Log.h"

QCoro::Task<> TemplateBindingsService::bind(QString templateId, QString combo) {
    m_box.put(templateId, json::toStd(combo));
    co_return;
}

QCoro::Task<> TemplateBindingsService::unbind(QString templateId) {
    m_box.remove(templateId);
    co_return;
}

QList<TemplateBindingsService::Binding> TemplateBindingsService::all() const {
    QList<Binding> out;
    for (const BoxEntry& e : m_box.entries()) {
        // Only a text id with a text combo is returned. An integer key or a non-text value is
        // logged and skipped but stays in the box.
        if (!e.second.is_string() || !std::holds_alternative<QString>(e.first)) {
            qCWarning(lcTemplates).noquote().nospace()
                << "skipped a template binding of the wrong shape";
            continue;
        }
        out.append({std::get<QString>(e.first), json::toQ(e.second.get<std::string>())});
    }
    return out;
}
