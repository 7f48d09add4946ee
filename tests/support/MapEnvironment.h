#pragma once

#include "platform/Environment.h"

#include <QHash>
#include <QString>

// An environment of the test's own: only the variables it sets.
class MapEnvironment : public Environment {
public:
    QHash<QString, QString> values;
    QString value(const QString& name) const override { return values.value(name); }
};
