/*
 * Looks the variable up by its local 8-bit name; an unset one gives empty text.
 */
#include "platform/Environment.h"

QString ProcessEnvironment::value(const QString& name) const {
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}
