/*
 * Checks how a model's raw text answer becomes a VellaroResponse through
 * ResponseValidator::validateAndParse, and how VerificationResult reads a verifier's JSON verdict.
 * Each test feeds hand-written strings and then checks either the parsed fields or that nothing
 * came back. The cases cover code fences being stripped, malformed or oversized answers giving an
 * empty optional, and the issues list and clarifying question being normalised. The last cases
 * check that toJson writes keys in a fixed order that fromJson reads back to an equal value.
 */
#include "models/VerificationResult.h"
#include "security/ResponseValidator.h"

#include <gtest/gtest.h>

namespace {

// Wraps the validator so each case reads as parse(raw); an empty optional means the answer was
// refused.
std::optional<VellaroResponse> parse(const QString& raw) {
    return ResponseValidator::validateAndParse(raw);
}

TEST(ResponseValidator, StripsFencesWithAndWithoutLanguageTag) {
    const QString body = QStringLiteral(R"({"improved_prompt":"In @a.ts, fix it"})");
    // Four shapes of one body: fenced with a json tag, fenced with no tag inside surrounding
    // whitespace, opened but never closed, and bare; each must give the same prompt.
    for (const QString& raw : {QStringLiteral("```json\n%1\n```").arg(body),
                               QStringLiteral("  ```\n%1\n```  \n").arg(body),
                               // No closing fence: the text after the first line is used as is.
                               QStringLiteral("```json\n%1").arg(body), body}) {
        const auto r = parse(raw);
        ASSERT_TRUE(r) << raw.toStdString();
        EXPECT_EQ(r->improvedPrompt(), QStringLiteral("In @a.ts, fix it"));
    }
    // A lone opening fence with nothing after it strips to an empty string rather than leaving the
    // backticks behind.
    EXPECT_EQ(ResponseValidator::stripCodeFences(QStringLiteral("```")), QString());
}

TEST(ResponseValidator, RefusesEveryMalformedAnswer) {
    // One unit over the 3000-unit limit that the length test below shows is still accepted.
    const QString longPrompt(3001, QLatin1Char('x'));
    // Each entry breaks a different rule: empty text, non-JSON, a top-level array, a missing,
    // empty, numeric or null improved_prompt, an over-long prompt, truncated JSON, a bare JSON
    // string, and arrays nested 100000 deep, which must be refused without bringing the test down.
    const QStringList refused{
        QString(),
        QStringLiteral("not json"),
        QStringLiteral(R"([{"improved_prompt":"valid"}])"),
        QStringLiteral(R"({"issues":[]})"),
        QStringLiteral(R"({"improved_prompt":""})"),
        QStringLiteral(R"({"improved_prompt":42})"),
        QStringLiteral(R"({"improved_prompt":null})"),
        QStringLiteral(R"({"improved_prompt":"%1"})").arg(longPrompt),
        QStringLiteral(R"({"improved_prompt":"cut)"),
        QStringLiteral("\"just a string\""),
        QString(100000, QLatin1Char('[')) + QString(100000, QLatin1Char(']')),
    };
    // Only the first 60 characters go into a failure message, so the huge inputs stay readable in
    // the log.
    for (const QString& raw : refused)
        EXPECT_FALSE(parse(raw)) << raw.left(60).toStdString();
}

TEST(ResponseValidator, AcceptsTheLengthLimitCountedInUtf16Units) {
    // U+00E9 is one UTF-16 unit, so 3000 of them sit exactly on the limit and must pass.
    const QString atLimit(3000, QChar(0x00e9));
    ASSERT_TRUE(parse(QStringLiteral(R"({"improved_prompt":"%1"})").arg(atLimit)));
    // Three thousand characters outside the BMP are 6000 code units: too long.
    QString astral;
    // Each emoji is a surrogate pair, so 1501 of them make 3002 code units, two over the limit,
    // although there are only 1501 characters.
    for (int i = 0; i < 1501; ++i)
        astral += QString::fromUcs4(U"\U0001F600", 1);
    EXPECT_FALSE(parse(QStringLiteral(R"({"improved_prompt":"%1"})").arg(astral)));
}

TEST(ResponseValidator, NormalisesIssues) {
    struct Case {
        const char* issues;
        QStringList expected;
    };
    // At most the first three issues are kept; a value that is not an array gives an empty list;
    // numbers, booleans and null become their JSON text, and so does a nested array.
    const Case cases[] = {
        {R"(["a","b","c","d"])", {"a", "b", "c"}},
        {R"("one string")", {}},
        {R"(null)", {}},
        {R"({"a":1})", {}},
        {R"([1,true,null,{"k":"v"}])", {"1", "true", "null"}},
        {R"([["x"]])", {R"(["x"])"}},
    };
    for (const Case& c : cases) {
        const auto r = parse(QStringLiteral(R"({"improved_prompt":"p","issues":%1})")
                                 .arg(QString::fromUtf8(c.issues)));
        ASSERT_TRUE(r) << c.issues;
        EXPECT_EQ(r->issues(), c.expected) << c.issues;
    }
    // With no issues key at all the list is empty and the answer still parses.
    EXPECT_TRUE(parse(QStringLiteral(R"({"improved_prompt":"p"})"))->issues().isEmpty());
}

TEST(ResponseValidator, ReadsTheClarifyingQuestion) {
    struct Case {
        const char* value;
        std::optional<QString> expected;
    };
    // The string "null", an empty or blank string and JSON null all mean no question; a number is
    // kept as its text, so 7 reads as "7".
    const Case cases[] = {
        {R"("null")", std::nullopt},
        {R"("")", std::nullopt},
        {R"("   ")", std::nullopt},
        {"null", std::nullopt},
        {R"("Which button?")", QStringLiteral("Which button?")},
        {"7", QStringLiteral("7")},
    };
    for (const Case& c : cases) {
        const auto r = parse(QStringLiteral(R"({"improved_prompt":"p","clarifying_question":%1})")
                                 .arg(QString::fromUtf8(c.value)));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->clarifyingQuestion(), c.expected) << c.value;
        // hasClarifyingQuestion must agree with the optional in every case.
        EXPECT_EQ(r->hasClarifyingQuestion(), c.expected.has_value());
    }
}

TEST(ResponseValidator, SurvivesHugeAndBrokenText) {
    // Ten mebibytes of plain letters, 10485760 characters, must be refused rather than hang or
    // crash.
    EXPECT_FALSE(parse(QString(10 * 1024 * 1024, QLatin1Char('a'))));
    // Bytes 0xff and 0xfe are never valid in UTF-8; QString::fromUtf8 replaces them, and the
    // prompt must still parse with its valid prefix intact.
    const QByteArray invalidUtf8("{\"improved_prompt\":\"ok \xff\xfe\"}");
    const auto r = parse(QString::fromUtf8(invalidUtf8));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->improvedPrompt().startsWith(QLatin1String("ok ")));
}

TEST(VellaroResponse, ToJsonKeepsKeyOrderAndNullQuestion) {
    // A quote and a non-ASCII letter exercise escaping: the expected text shows the quotes escaped
    // and é written as it is.
    const VellaroResponse r(QStringLiteral("Do \"it\""), {QStringLiteral("é")}, std::nullopt);
    EXPECT_EQ(json::dump(r.toJson()),
              QStringLiteral(
                  R"({"improved_prompt":"Do \"it\"","issues":["é"],"clarifying_question":null})"));
    // Reading back what toJson wrote gives an equal response.
    EXPECT_EQ(VellaroResponse::fromJson(r.toJson()), r);
}

TEST(VerificationResult, ReadsVerdicts) {
    // The texts are fixed here, so dereferencing the parse result relies on each one being valid
    // JSON.
    auto read = [](const char* text) {
        return VerificationResult::fromJson(*json::parse(std::string(text)));
    };
    EXPECT_TRUE(
        read(R"({"passed":true,"failed_checks":[],"correction_instruction":null})")->passed());
    // passed must be a real boolean: the string "true" and a missing key both read as not passed.
    EXPECT_FALSE(read(R"({"passed":"true"})")->passed());
    EXPECT_FALSE(read(R"({})")->passed());
    EXPECT_EQ(
        read(R"({"passed":false,"failed_checks":["2"],"correction_instruction":"Shorten it."})")
            ->correctionInstruction(),
        QStringLiteral("Shorten it."));
    // As with the clarifying question, the string "null" means no correction instruction.
    EXPECT_EQ(read(R"({"passed":false,"correction_instruction":"null"})")->correctionInstruction(),
              std::nullopt);
    // A non-array failed_checks makes the whole verdict unreadable, unlike issues in a response,
    // and so does a top-level array.
    EXPECT_FALSE(read(R"({"passed":true,"failed_checks":"2"})"));
    EXPECT_FALSE(read(R"([{"passed":true}])"));
}

} // namespace
