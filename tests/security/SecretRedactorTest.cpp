#include "security/SecretRedactor.h"

#include <gtest/gtest.h>

namespace {

const QString M = SecretRedactor::kMarker;

struct Case {
    const char* name;
    QString input;
    QString expected;
    int count;
};

class RedactionCases : public ::testing::TestWithParam<Case> {};

TEST_P(RedactionCases, RedactsAndCounts) {
    const Case& c = GetParam();
    const Redaction r = SecretRedactor::redactWithCount(c.input);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.text.toStdString(), c.expected.toStdString());
    EXPECT_EQ(r.count, c.count);
}

const QString openAiKey = QStringLiteral("sk-") + QString(24, QLatin1Char('A'));
const QString googleKey = QStringLiteral("AIza") + QString(35, QLatin1Char('b'));

INSTANTIATE_TEST_SUITE_P(
    Patterns, RedactionCases,
    ::testing::Values(
        Case{"NoMatch", "const x = 1;\n", "const x = 1;\n", 0},
        Case{"TwoUrlsOnOneLine", "a=postgres://u:p@h1/db b=mysql://root:pw@h2:3306",
             "a=postgres" + M + "h1/db b=mysql://" + M + "h2:3306", 2},
        Case{"SrvUrlKeepsHost", "mongodb+srv://me:secret@cluster0.x.net/app",
             "mongodb+" + M + "cluster0.x.net/app", 1},
        Case{"PostgresqlScheme", "postgresql://u:p@h", "postgres" + M + "h", 1},
        Case{"UrlUserNeedsColonBeforeSpace", "mysql://user @h mysql://u:pw @h",
             "mysql://user @h mysql://u:pw @h", 0},
        Case{"UrlInsideWord", "xmongodb://u:p@h", "xmongodb:" + M + "h", 1},
        Case{"UrlWithoutPasswordStays", "postgres://localhost:5432/db",
             "postgres://localhost:5432/db", 0},
        Case{"PasswordSevenCharsStays", "password='1234567'", "password='1234567'", 0},
        Case{"PasswordEightChars", "password='12345678';", "password" + M + ";", 1},
        Case{"ApiKeyUpperSixteen", "API_KEY = \"abcdefghijklmnop\"", "API_KEY " + M, 1},
        Case{"ApiKeyFifteenStays", "API_KEY = \"abcdefghijklmno\"", "API_KEY = \"abcdefghijklmno\"",
             0},
        Case{"TokenValueWithOtherQuoteStays", "token: \"it's a long value\"",
             "token: \"it's a long value\"", 0},
        Case{"InsideIdentifier", "const accessToken = 'abcdefgh12345';",
             "const access" + QStringLiteral("Token = ") + M + ";", 1},
        Case{"OpenAiKey", "key " + openAiKey + " end", "key sk-AAAAA" + M + " end", 1},
        Case{"GoogleKeyFirst39OfLongerRun", "k=" + googleKey + "XYZ", "k=AIzabbbb" + M + "XYZ", 1},
        // A key inside a token value is matched again by the assignment rule.
        Case{"OpenAiKeyInsideTokenCountsTwo", "token = \"" + openAiKey + "\"", "token = " + M, 2},
        // The marker's brackets are outside the api-key value class: counted once.
        Case{"OpenAiKeyInsideApiKeyCountsOne", "apiKey: '" + openAiKey + "'",
             "apiKey: 'sk-AAAAA" + M + "'", 1},
        // Quoted keys (JSON, YAML, object literals) are redacted once each.
        Case{"JsonPassword", "{\"password\": \"hunter2hunter2\"}", "{\"password" + M + "}", 1},
        Case{"JsonApiKey", "{\"apiKey\": \"abcdefghijklmnop1234\"}", "{\"apiKey\":" + M + "}", 1},
        Case{"JsonClientSecret", "{\"client_secret\": \"s3cr3t-value-xyz\"}",
             "{\"client_secret\":" + M + "}", 1},
        Case{"QuotedYamlKey", "'api_key': 'abcdefghijklmnop1234'\n", "'api_key'" + M + "\n", 1},
        Case{"ObjectLiteral", "const c = { 'token': 'abcdefgh1234' };",
             "const c = { 'token': " + M + " };", 1},
        Case{"QuotedKeyShortValueStays", "{\"password\": \"short\"}", "{\"password\": \"short\"}",
             0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SecretRedactor, PrivateKeyBlockReplacedWholeWithRealOrEscapedBreaks) {
    const QString real = QStringLiteral("a\n-----BEGIN RSA PRIVATE KEY-----\nMIIBOg\nAbC\n"
                                        "-----END RSA PRIVATE KEY-----\nb");
    Redaction r = SecretRedactor::redactWithCount(real);
    EXPECT_EQ(r.text, "a\n-----BEG" + M + "\nb");
    EXPECT_EQ(r.count, 1);

    const QString escaped = QStringLiteral("{\"key\": \"-----BEGIN PRIVATE KEY-----\\nMIIE\\n"
                                           "-----END PRIVATE KEY-----\\n\"}");
    r = SecretRedactor::redactWithCount(escaped);
    EXPECT_EQ(r.text, "{\"key\": \"-----BEG" + M + "\\n\"}");
    EXPECT_EQ(r.count, 1);
}

TEST(SecretRedactor, EncryptedKeyAndMismatchedEndLeftOrCutToOpeningLine) {
    const QString encrypted = QStringLiteral("-----BEGIN ENCRYPTED PRIVATE KEY-----\nMIIE\n"
                                             "-----END ENCRYPTED PRIVATE KEY-----\n");
    EXPECT_EQ(SecretRedactor::redactWithCount(encrypted).count, 0);

    // Without its own END line only the opening line goes; the body stays (not a key by itself).
    const QString unclosed = QStringLiteral("-----BEGIN EC PRIVATE KEY-----\nAAA\n"
                                            "-----END RSA PRIVATE KEY-----");
    const Redaction r = SecretRedactor::redactWithCount(unclosed);
    EXPECT_EQ(r.text, "-----BEG" + M + "\nAAA\n-----END RSA PRIVATE KEY-----");
    EXPECT_EQ(r.count, 1);
}

TEST(SecretRedactor, TwoBlocksAfterUnclosedOnesAreEachFound) {
    const QString block =
        QStringLiteral("-----BEGIN PRIVATE KEY-----\nX\n-----END PRIVATE KEY-----");
    const QString text =
        QStringLiteral("-----BEGIN RSA PRIVATE KEY-----\n") + block + QStringLiteral("\n") + block;
    const Redaction r = SecretRedactor::redactWithCount(text);
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.text, "-----BEG" + M + "\n-----BEG" + M + "\n-----BEG" + M);
}

// Adversarial texts of the snapshot's full size: each must finish, and redact what it holds.
TEST(SecretRedactor, AdversarialTextsOfFullSize) {
    const int size = 430000;
    QString unclosed = QStringLiteral("-----BEGIN PRIVATE KEY-----\n");
    while (unclosed.size() < size)
        unclosed += QStringLiteral("QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo=\n");
    EXPECT_EQ(SecretRedactor::redactWithCount(unclosed).count, 1);

    QString repeated;
    const QString opening = QStringLiteral("-----BEGIN RSA PRIVATE KEY-----\n");
    while (repeated.size() < size)
        repeated += opening;
    EXPECT_EQ(SecretRedactor::redactWithCount(repeated).count, repeated.size() / opening.size());

    const QString longValue =
        QStringLiteral("password=\"") + QString(size, QLatin1Char('x')) + QStringLiteral("\"");
    const Redaction r = SecretRedactor::redactWithCount(longValue);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.text, "password" + M);

    const QString longUnclosedValue =
        QStringLiteral("password=\"") + QString(size, QLatin1Char('x'));
    EXPECT_EQ(SecretRedactor::redactWithCount(longUnclosedValue).count, 0);

    // URLs whose password run never reaches an "@": each start would rescan to the end.
    QString urls;
    while (urls.size() < size)
        urls += QStringLiteral("mysql://a:");
    EXPECT_EQ(SecretRedactor::redactWithCount(urls).count, 0);
    EXPECT_EQ(SecretRedactor::redactWithCount(urls + QStringLiteral("@h")).count, 1)
        << "the first URL's password run reaches the final @";

    // A key body far beyond the size at which an alternation loop exhausts the JIT stack.
    QString hugeKey = QStringLiteral("-----BEGIN PRIVATE KEY-----\n");
    hugeKey += QString(size - 100, QLatin1Char('A'));
    hugeKey += QStringLiteral("\n-----END PRIVATE KEY-----");
    EXPECT_EQ(SecretRedactor::redactWithCount(hugeKey).text, "-----BEG" + M);
}

TEST(SecretRedactor, MatchErrorFailsClosed) {
    // A pattern whose match limit is hit: the engine reports an error and no match.
    const QRegularExpression failing(QStringLiteral("(*LIMIT_MATCH=5)(a+)+$"));
    const Redaction r = SecretRedactor::applyPattern(
        failing, {QStringLiteral("password='hunter2hunter2' aaaaaaaaaaaaaaaaaaaaaaaab"), 0, false});
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(r.text.isEmpty());
}

TEST(SecretRedactor, LoneSurrogatesDoNotBypassRedaction) {
    QString text = QStringLiteral("x");
    text += QChar(0xD800);
    text += QStringLiteral(" password='hunter2hunter2'");
    const Redaction r = SecretRedactor::redactWithCount(text);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.count, 1);
    EXPECT_FALSE(r.text.contains(QStringLiteral("hunter2")));
}

} // namespace
