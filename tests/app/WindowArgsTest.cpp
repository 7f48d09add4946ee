/*
 * Checks the parser of window start-up arguments and the overlay encoder against each other.
 * Parsing maps any text to a WindowArgs and falls back to the main window. Only a JSON object
 * whose businessId is "overlay", and whose activeUserId is missing, null or a string, yields the
 * overlay. Encoding writes that same object, and a round trip keeps a user id containing a quote
 * intact.
 */
#include "app/WindowArgs.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowArgs, ParseNeverFailsAndOnlyAWellFormedOverlayObjectStartsTheOverlay) {
    struct Case {
        const char* text;
        WindowArgs expected;
    };
    const WindowArgs main{WindowKind::main, std::nullopt};
    const Case cases[] = {
        {"", main},
        {"{}", main},
        {"[]", main},
        {"not json", main},
        {"\"overlay\"", main},
        {R"({"businessId":"main"})", main},
        {R"({"businessId":"overlay"})", {WindowKind::overlay, std::nullopt}},
        {R"({"businessId":"overlay","activeUserId":null})", {WindowKind::overlay, std::nullopt}},
        {R"({"businessId":"overlay","activeUserId":"u1"})",
         {WindowKind::overlay, QStringLiteral("u1")}},
        {R"({"activeUserId":"u1","businessId":"overlay"})",
         {WindowKind::overlay, QStringLiteral("u1")}},
        {R"({"businessId":"overlay","activeUserId":7})", main},
        {R"({"businessId":"overlay","activeUserId":["u1"]})", main},
    };
    // Each failing case prints its input text, so one bad row is easy to find among the twelve.
    for (const Case& c : cases)
        EXPECT_EQ(WindowArgs::parse(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(WindowArgs, EncodeOverlayWritesBusinessIdFirstAndTheUserOnlyWhenGiven) {
    EXPECT_EQ(WindowArgs::encodeOverlay(std::nullopt), R"({"businessId":"overlay"})");
    EXPECT_EQ(WindowArgs::encodeOverlay(QStringLiteral("u1")),
              R"({"businessId":"overlay","activeUserId":"u1"})");
    EXPECT_EQ(WindowArgs::parse(WindowArgs::encodeOverlay(QStringLiteral("a\"b"))).activeUserId,
              QStringLiteral("a\"b"));
}

} // namespace
