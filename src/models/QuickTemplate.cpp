/*
 * Holds the fixed catalogue of quick request templates and looks them up by id.
 */
#include "models/QuickTemplate.h"

namespace quickTemplates {

const QList<QuickTemplate>& catalogue() {
    // Built once, on the first call, and kept for the rest of the program, so the references
    // handed out stay valid.
    static const QList<QuickTemplate> templates = {
        {QStringLiteral("responsive"), QStringLiteral("\U0001F310"),
         QStringLiteral("Fix responsive"),
         QStringLiteral("Fix the responsive layout issues on this screen")},
        {QStringLiteral("copy"), QStringLiteral("\U0001F4DD"), QStringLiteral("Improve copy"),
         QStringLiteral("Improve the UI copy on this screen")},
        {QStringLiteral("security"), QStringLiteral("\U0001F6E1\uFE0F"),
         QStringLiteral("Security check"), QStringLiteral("Run a security check on this code")},
        {QStringLiteral("accessibility"), QStringLiteral("\u267F"),
         QStringLiteral("Accessibility fix"),
         QStringLiteral("Find and fix accessibility problems on this screen")},
        {QStringLiteral("visual"), QStringLiteral("\U0001F3A8"), QStringLiteral("Polish visual"),
         QStringLiteral("Polish the visual design of this screen")},
    };
    return templates;
}

// An unknown or empty id falls back to the first entry, "responsive", so callers always get a
// template.
const QuickTemplate& byId(const QString& id) {
    for (const QuickTemplate& t : catalogue())
        if (t.id == id)
            return t;
    // catalogue() is never empty here, so first() always has an element.
    return catalogue().first();
}

} // namespace quickTemplates
