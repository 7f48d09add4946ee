#pragma once

#include <QString>

// Recognises an upset user (urgency marks, shouting, "again"), so that the model is asked for a
// calm, solution-first answer.
class FrustrationDetector {
public:
    static bool detect(const QString& request);
};
