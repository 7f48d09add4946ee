/*
 * Scans a JSON text through the parser's SAX interface with a KeyCollector that records each
 * string value coming right after a wanted member name, together with the nesting depth at that
 * point. The collector stops the parse by returning false, on a syntax error or when an object or
 * array opens past maxDepth, and scan turns either stop into no result.
 */
#include "services/projects/JsonKeyScanner.h"

#include "core/Json.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The SAX events of one text: nothing is kept but the strings wanted.
class KeyCollector {
public:
    using Integer = Json::number_integer_t;
    using Unsigned = Json::number_unsigned_t;
    using Float = Json::number_float_t;
    using String = Json::string_t;
    using Binary = Json::binary_t;

    // The names are converted to std::string once, so each key event compares without converting.
    KeyCollector(const QSet<QString>& keys, int maxDepth)
        : m_maxDepth(maxDepth) {
        for (const QString& k : keys)
            m_keys.push_back(k.toStdString());
    }

    QList<JsonKeyScanner::Hit> hits;

    bool null() { return value(); }
    bool boolean(bool) { return value(); }
    bool number_integer(Integer) { return value(); }
    bool number_unsigned(Unsigned) { return value(); }
    bool number_float(Float, const String&) { return value(); }
    bool binary(Binary&) { return value(); }
    bool string(String& s) {
        // m_underKey holds only for the value right after a wanted key: an object or array there
        // clears it, so strings inside are kept only under their own wanted key.
        if (m_underKey)
            hits.append({QString::fromStdString(s), m_depth});
        return value();
    }
    bool start_object(std::size_t) { return open(); }
    bool start_array(std::size_t) { return open(); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(String& name) {
        // Every key sets the flag afresh, so an unwanted member clears what the previous wanted
        // one set.
        m_underKey = std::find(m_keys.begin(), m_keys.end(), name) != m_keys.end();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

private:
    // A member's value has been seen: the next value is not under a key until the next key.
    bool value() {
        m_underKey = false;
        return true;
    }
    bool open() {
        m_underKey = false;
        // Depth rises before the check: with maxDepth 2, the third nested open makes it 3 and ends
        // the parse.
        return ++m_depth <= m_maxDepth;
    }
    bool close() {
        --m_depth;
        return true;
    }

    std::vector<std::string> m_keys;
    int m_maxDepth;
    int m_depth = 0;
    bool m_underKey = false;
};

} // namespace

std::optional<QList<JsonKeyScanner::Hit>>
JsonKeyScanner::scan(std::string_view text, const QSet<QString>& keys, int maxDepth) {
    KeyCollector collector(keys, maxDepth);
    // Any handler returning false, parse_error included, makes sax_parse fail.
    if (!Json::sax_parse(text.begin(), text.end(), &collector))
        return std::nullopt;
    return std::move(collector.hits);
}
