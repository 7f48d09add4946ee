#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <string_view>

// Finds the strings stored under some member names anywhere in a JSON text in one pass of
// nlohmann's SAX parser, without building the document: the cost is that of reading the text
// once, and text nested deeper than the limit is given up on at the first level too many.
class JsonKeyScanner {
public:
    struct Hit {
        QString value;
        // How many objects and arrays hold the member: 1 for a member of a top-level object.
        int depth = 0;
    };

    // Every string that is the value of a member named in `keys`, in document order; other
    // values under such a member are searched like any other. None when the text is not one
    // valid JSON value or nests more than maxDepth objects and arrays.
    static std::optional<QList<Hit>> scan(std::string_view text, const QSet<QString>& keys,
                                          int maxDepth);
};
