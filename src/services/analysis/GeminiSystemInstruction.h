/*
 * Declares the accessor for the shared, fixed generation system instruction.
 */
#pragma once

#include <QString>

const QString& geminiSystemInstruction();
