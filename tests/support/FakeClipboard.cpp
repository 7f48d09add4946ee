/*
 * Appends accepted texts in order; refuse makes setText fail unrecorded.
 */
#include "FakeClipboard.h"

bool FakeClipboard::setText(const QString& text) {
    if (refuse)
        return false;
    texts << text;
    return true;
}
