#pragma once

#include "core/EnumNames.h"

#include <QString>

enum class IntentClarity { clear, vague, veryVague };

template <> struct EnumNames<IntentClarity> : enumNames::Names<"clear", "vague", "veryVague"> {};
