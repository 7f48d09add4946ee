/*
 * Looks up a file's text by a linear scan; the first matching name wins.
 */
#include "models/LoadedProject.h"

QString LoadedProject::text(const QString& name) const {
    for (const auto& [fileName, text] : files) {
        if (fileName == name)
            return text;
    }
    return {};
}
