#pragma once

#include "models/AppHealth.h"
#include "models/ProductHealthReport.h"

// Turns the probe results into the readiness report's items.
class ProductHealthService {
public:
    static ProductHealthReport build(const AppHealth& health, int redactedCount);
};
