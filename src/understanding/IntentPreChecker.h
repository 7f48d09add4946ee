#pragma once

#include "understanding/IntentClarity.h"

#include <QString>

// Rates how clear a request is while it is typed, for the composer's hint.
class IntentPreChecker {
public:
    static IntentClarity check(const QString& request);
};
