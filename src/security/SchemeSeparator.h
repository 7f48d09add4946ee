#pragma once

#include <QStringView>

// Where the next "://" starts at or after `from`, or -1. A plain loop over the characters:
// faster than the library's substring search on long texts, and it costs the same on a text of
// nothing but ":" as on any other, which a search for each ":" in turn does not.
inline qsizetype indexOfSchemeSeparator(QStringView text, qsizetype from = 0) {
    const char16_t* data = text.utf16();
    for (qsizetype at = from; at + 2 < text.size(); ++at)
        if (data[at] == u':' && data[at + 1] == u'/' && data[at + 2] == u'/')
            return at;
    return -1;
}
