#pragma once

#include <QString>

enum class IntentClarity { clear, vague, veryVague };

namespace intentClarity {
QString name(IntentClarity v);
} // namespace intentClarity
