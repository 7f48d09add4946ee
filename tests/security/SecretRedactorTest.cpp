#include "security/SecretRedactor.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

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

TEST(SecretRedactor, EncryptedKeyRedactedAndMismatchedEndCutToOpeningLine) {
    // An encrypted key falls to an offline guess of its passphrase: it goes too, keeping its
    // opening line, and counts once.
    const QString encrypted = QStringLiteral("-----BEGIN ENCRYPTED PRIVATE KEY-----\nMIIE\n"
                                             "-----END ENCRYPTED PRIVATE KEY-----\n");
    const Redaction e = SecretRedactor::redactWithCount(encrypted);
    EXPECT_EQ(e.text, "-----BEGIN ENCRYPTED PRIVATE KEY-----" + M + "\n");
    EXPECT_EQ(e.count, 1);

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

// The credential forms beyond the six classic patterns: each keeps what is not secret and counts 1.
class CredentialCases : public RedactionCases {};

TEST_P(CredentialCases, RedactsAndCounts) {
    const Case& c = GetParam();
    const Redaction r = SecretRedactor::redactWithCount(c.input);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.text.toStdString(), c.expected.toStdString());
    EXPECT_EQ(r.count, c.count);
}

const QString ghp = QStringLiteral("ghp_") + QString(36, QLatin1Char('a'));
const QString jwt =
    QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.c2lnbmF0dXJlLXBhcnQ");

INSTANTIATE_TEST_SUITE_P(
    Forms, CredentialCases,
    ::testing::Values(
        Case{"EnvLine", "DATABASE_PASSWORD=hunter2hunter2\n", "DATABASE_PASSWORD=" + M + "\n", 1},
        Case{"ExportedKey", "export WEATHER_API_KEY=ab12cd34ef56\n",
             "export WEATHER_API_KEY=" + M + "\n", 1},
        Case{"YamlPassword", "db:\n  password: s3cr3t-pass\n", "db:\n  password: " + M + "\n", 1},
        Case{"YamlListEnv", "  - POSTGRES_PASSWORD=pg-9f8e7d6c\n",
             "  - POSTGRES_PASSWORD=" + M + "\n", 1},
        Case{"IniSpaces", "aws_secret_access_key = wJalrXUtnFEMI/K7MDENG/bPxRfiCY\n",
             "aws_secret_access_key = " + M + "\n", 1},
        Case{"CamelName", "dbPassword: abc123def456\n", "dbPassword: " + M + "\n", 1},
        Case{"MixedCaseLetters", "API_TOKEN=aZkQpLmNxTrWbYcV\n", "API_TOKEN=" + M + "\n", 1},
        Case{"HeaderStyle", "X-Api-Key: 0123456789abcdef\n", "X-Api-Key: " + M + "\n", 1},
        Case{"ValueEndsAtBlank", "token: abcd1234efgh # rotate monthly\n",
             "token: " + M + " # rotate monthly\n", 1},
        Case{"QuotedSecretKey", "SECRET_KEY = \"django-insecure-0a9b8c7d6e5f\"\n",
             "SECRET_KEY = \"" + M + "\"\n", 1},
        Case{"QuotedPrivateKeyName", "private_key: 'k3y-material-here'", "private_key: '" + M + "'",
             1},
        Case{"AwsKeyId", "id AKIAIOSFODNN7EXAMPLE.", "id AKIA" + M + ".", 1},
        Case{"GitHubClassic", "use " + ghp + " now", "use ghp_" + M + " now", 1},
        Case{"GitHubFineGrained", "github_pat_11ABCDEFG0123456789_abcdefghijklmnopqrstuvwxyz",
             "github_pat_" + M, 1},
        Case{"GitLab", "glpat-abcdefghij0123456789", "glpat-" + M, 1},
        Case{"Slack", "xoxb-1234567890-abcdefghij", "xoxb-" + M, 1},
        Case{"StripeLive", "k='sk_live_abcdefghijklmnop1234'", "k='sk_live_" + M + "'", 1},
        Case{"SendGrid", "SG.abcdefghijklmnopqrstuv.abcdefghijklmnopqrstuvwxyz0123456789ABCDEFG",
             "SG." + M, 1},
        Case{"Npm", "//registry.npmjs.org/:_authToken=npm_abcdefghijklmnopqrstuvwxyz0123456789",
             "//registry.npmjs.org/:_authToken=npm_" + M, 1},
        Case{"Anthropic", "sk-ant-api03-abcdefghijklmnopqrstuvwxyz", "sk-ant-" + M, 1},
        Case{"OpenAiProject", "sk-proj-abcdefghij_klmnopqrstuvwxyz012", "sk-proj-" + M, 1},
        Case{"HuggingFace", "hf_abcdefghijklmnopqrstuvwxyz0123456789", "hf_" + M, 1},
        Case{"Jwt", "t=" + jwt, "t=eyJ" + M, 1},
        Case{"RedisUrl", "redis://default:p4ssw0rd@cache:6379",
             "redis://default:" + M + "@cache:6379", 1},
        Case{"HttpsUrl", "https://deploy:tok3n@registry.example.com/v2",
             "https://deploy:" + M + "@registry.example.com/v2", 1},
        Case{"Bearer", "Authorization: Bearer abcdefgh.ijklmnop", "Authorization: Bearer " + M, 1},
        Case{"BasicInCurl", "curl -H 'authorization: Basic dXNlcjpwYXNzd29yZA=='",
             "curl -H 'authorization: Basic " + M + "'", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// What is not a secret stays: code on the right of a secret name, placeholders, short values,
// names that only begin with a key word. A quoted value after a key word the classic patterns
// know stays governed by them, their length and quote rules included.
INSTANTIATE_TEST_SUITE_P(
    Left, CredentialCases,
    ::testing::Values(
        Case{"Call", "  token = lexer.next_token()\n", "  token = lexer.next_token()\n", 0},
        Case{"Reference", "  password: options.password,\n", "  password: options.password,\n", 0},
        Case{"PlainName", "token = access_token\n", "token = access_token\n", 0},
        Case{"Placeholder", "DB_PASSWORD=${DB_PASSWORD}\n", "DB_PASSWORD=${DB_PASSWORD}\n", 0},
        Case{"Number", "token_limit: 12345678\n", "token_limit: 12345678\n", 0},
        Case{"Url", "token_url: https://oauth2.example.com/token\n",
             "token_url: https://oauth2.example.com/token\n", 0},
        Case{"Short", "password: hunter2\n", "password: hunter2\n", 0},
        Case{"Tokenizer", "tokenizer: wordpiece-v2\n", "tokenizer: wordpiece-v2\n", 0},
        Case{"NotAtLineStart", "const token = abcd1234efgh;\n", "const token = abcd1234efgh;\n", 0},
        Case{"TypeName", "const TOKEN_TYPE = \"identifier\";\n",
             "const TOKEN_TYPE = \"identifier\";\n", 0},
        Case{"QuotedSevenStays", "password = \"1234567\"\n", "password = \"1234567\"\n", 0},
        Case{"QuotedApiKeyFifteenStays", "API_KEY = \"abcdefghijklmno\"",
             "API_KEY = \"abcdefghijklmno\"", 0},
        Case{"UrlPlaceholder", "https://${USER}:${PASS}@host", "https://${USER}:${PASS}@host", 0},
        Case{"UrlWithPort", "http://localhost:8080/path@v2", "http://localhost:8080/path@v2", 0},
        Case{"UrlDocumentedPassword", "e.g. https://user:pass@host:port/path",
             "e.g. https://user:pass@host:port/path", 0},
        Case{"TypeAnnotation", "    password: Optional[str] = None,\n",
             "    password: Optional[str] = None,\n", 0},
        Case{"Indexing", "    password=parts['password'],\n", "    password=parts['password'],\n",
             0},
        Case{"LongCamelCaseName",
             "\tTokenFilePath = DefaultWorkloadIdentityTokenPath\n\tAuthTokenStatus = "
             "HTTPServerCacheClusterPendingValues\n",
             "\tTokenFilePath = DefaultWorkloadIdentityTokenPath\n\tAuthTokenStatus = "
             "HTTPServerCacheClusterPendingValues\n",
             0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SecretRedactor, PrivateKeyBlocksOfEveryLabelKeepOnlyTheirOpeningLine) {
    for (const char* label : {"OPENSSH PRIVATE KEY", "DSA PRIVATE KEY", "ENCRYPTED PRIVATE KEY",
                              "PGP PRIVATE KEY BLOCK"}) {
        SCOPED_TRACE(label);
        const QString begin = QStringLiteral("-----BEGIN %1-----").arg(QLatin1String(label));
        const QString text = QStringLiteral("a\n") + begin +
                             QStringLiteral("\nb3BlbnNzaC1rZXk\\nAAAA\n-----END %1-----\nz")
                                 .arg(QLatin1String(label));
        const Redaction r = SecretRedactor::redactWithCount(text);
        EXPECT_EQ(r.text, "a\n" + begin + M + "\nz");
        EXPECT_EQ(r.count, 1);
    }
    // Without its END line the body goes with it, up to where the text stops looking like one.
    const Redaction cut = SecretRedactor::redactWithCount(
        QStringLiteral("-----BEGIN OPENSSH PRIVATE KEY-----\nb3Bl\nAAAA\n\"; next();"));
    EXPECT_EQ(cut.text, "-----BEGIN OPENSSH PRIVATE KEY-----" + M + "\"; next();");
    EXPECT_EQ(cut.count, 1);
    // Public keys and certificates stay.
    const QString cert =
        QStringLiteral("-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----");
    EXPECT_EQ(SecretRedactor::redactWithCount(cert).count, 0);
}

// Full-size hostile texts for the new forms: each finishes (linear matching) and is redacted.
TEST(SecretRedactor, AdversarialCredentialTextsOfFullSize) {
    const int size = 430000;
    struct Case {
        const char* name;
        QString unit;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"jwtPrefixes", QStringLiteral("eyJ"), false},
        {"jwtHalves", QStringLiteral("eyJabcdefghij."), true},
        {"urlUsers", QStringLiteral("a://b:"), false},
        {"assignmentLines", QStringLiteral("password=x\n"), false},
        {"secretNames", QStringLiteral("secret_secret_"), false},
        {"privateKeyOpenings", QStringLiteral("-----BEGIN OPENSSH PRIVATE KEY-----"), true},
        {"bearerWords", QStringLiteral("Authorization: Bearer "), true}, // "Bearer Authorization"
        {"netrcEntries", QStringLiteral("machine password login password "), true},
        {"emptyParameters", QStringLiteral("?password=&password=;Password="), true},
        {"flagsWithoutValues", QStringLiteral("--password --token -u a:"), false},
        {"telegramHalves", QStringLiteral("1234567890:AA"), false},
        {"pgpassFields", QStringLiteral("a:1:b:c:"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString text;
        while (text.size() < size)
            text += c.unit;
        const Redaction r = SecretRedactor::redactWithCount(text);
        EXPECT_FALSE(r.failed);
        EXPECT_EQ(r.count > 0, c.matches);
    }
    QString tokens;
    while (tokens.size() < size)
        tokens += ghp + QStringLiteral(" ");
    EXPECT_EQ(SecretRedactor::redactWithCount(tokens).count, tokens.size() / (ghp.size() + 1));
}

// The labelled corpora that the redaction benchmark reports on (whole project files in
// labels.tsv, one file per kind of secret in kinds.tsv): at least 95 % of their secrets must be
// gone, over at least 80 kinds.
TEST(SecretRedactor, LabelledCorpusIsCaught) {
    const QDir corpus(QStringLiteral(VELLARO_SECRET_CORPUS));
    int total = 0;
    int caught = 0;
    QSet<QByteArray> kinds;
    for (const QString& name : {QStringLiteral("labels.tsv"), QStringLiteral("kinds.tsv")}) {
        QFile labels(corpus.filePath(name));
        ASSERT_TRUE(labels.open(QIODevice::ReadOnly)) << name.toStdString();
        for (const QByteArray& line : labels.readAll().split('\n')) {
            const QList<QByteArray> f = line.split('\t');
            if (line.startsWith('#') || f.size() != 3)
                continue;
            QFile file(corpus.filePath(QString::fromUtf8(f[0])));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f[0].toStdString();
            const Redaction r = SecretRedactor::redactWithCount(QString::fromUtf8(file.readAll()));
            ++total;
            kinds.insert(f[1]);
            if (!r.failed && !r.text.contains(QString::fromUtf8(f[2])))
                ++caught;
            else
                std::fprintf(stderr, "missed: %s: %s\n", f[0].constData(), f[1].constData());
        }
    }
    EXPECT_GE(kinds.size(), 80);
    EXPECT_GE(caught * 100, total * 95) << caught << " of " << total;
}

} // namespace
