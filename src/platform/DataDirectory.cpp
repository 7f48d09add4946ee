/*
 * Picks the data directory: VELLARO_DATA_DIR made absolute and cleaned, else
 * $XDG_DATA_HOME/Vellaro, else Qt's generic data location plus /Vellaro; empty variables count as
 * unset.
 */
#include "platform/DataDirectory.h"

#include "platform/Environment.h"

#include <QDir>
#include <QStandardPaths>

namespace dataDirectory {

QString resolve(const Environment& env) {
    const QString overridden = env.value(QStringLiteral("VELLARO_DATA_DIR"));
    if (!overridden.isEmpty())
        return QDir::cleanPath(QDir(overridden).absolutePath());
    const QString home = env.value(QStringLiteral("XDG_DATA_HOME"));
    if (!home.isEmpty())
        return QDir(home).filePath(QStringLiteral("Vellaro"));
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Vellaro");
}

} // namespace dataDirectory
