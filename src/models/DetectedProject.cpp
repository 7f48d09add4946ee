/*
 * Derives a project's display name from its path: "/src/shop/" gives "shop".
 */
#include "models/DetectedProject.h"

QString DetectedProject::name() const {
    QString path = m_path;
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}
