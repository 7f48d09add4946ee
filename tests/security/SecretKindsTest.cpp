// The kinds of secrets people keep in projects, each in the file context it is found in: the
// secret must be gone, and what is not secret (the key word, the vendor's prefix, the host)
// stays. Then the look-alikes that must come back untouched.
#include "security/SecretRedactor.h"

#include <gtest/gtest.h>

namespace {

const QString M = SecretRedactor::kMarker;

struct Kind {
    const char* name;
    QString text;
    QString secret; // must be gone
    QString kept;   // must still be there, marker included where it shows how the cut falls
};

class SecretKinds : public ::testing::TestWithParam<Kind> {};

TEST_P(SecretKinds, SecretIsGoneAndContextStays) {
    const Kind& k = GetParam();
    const Redaction r = SecretRedactor::redactWithCount(k.text);
    EXPECT_FALSE(r.failed);
    EXPECT_FALSE(r.text.contains(k.secret)) << r.text.toStdString();
    EXPECT_TRUE(r.text.contains(k.kept)) << r.text.toStdString();
    EXPECT_GE(r.count, 1);
}

INSTANTIATE_TEST_SUITE_P(
    ReviewFound, SecretKinds,
    ::testing::Values(
        Kind{"SlackWebhook",
             "WEBHOOK = \"https://hooks.slack.com/services/T0ABCDEF1/B0ABCDEF2/"
             "q8W3mZx1Lp0RtY7uVb2NcK9d\"\n",
             "q8W3mZx1Lp0RtY7uVb2NcK9d", "https://hooks.slack.com/services/" + M},
        Kind{"DiscordWebhook",
             "webhook: 'https://discord.com/api/webhooks/112233445566778899/"
             "aB3dE5fG7hI9jK1lM3nO5pQ7rS9tU1vW3xY5zA7bC9dE1fG3hI5jK7lM9nO1pQ3rS5tU7',\n",
             "aB3dE5fG7hI9jK1lM3nO5pQ7rS9tU1vW3xY5zA7bC9dE1fG3hI5jK7lM9nO1pQ3",
             "discord.com/api/webhooks/" + M},
        Kind{"AzureStorageAccountKey",
             "\"DefaultEndpointsProtocol=https;AccountName=shop;AccountKey=Zm9vYmFyYmF6cXV4"
             "MTIzNDU2Nzg5MGFiY2RlZg+/Qk==;EndpointSuffix=core.windows.net\"",
             "Zm9vYmFyYmF6cXV4", "AccountKey=" + M + ";EndpointSuffix"},
        Kind{"TelegramBotToken", "BOT=1234567890:AAE3kLmN0pQrStUvWxYz1234567890abcde\n",
             "AAE3kLmN0pQrStUvWxYz1234567890abcde", "1234567890:" + M},
        Kind{"JdbcPasswordParameter",
             "url=jdbc:mysql://db:3306/shop?user=shop&password=Pa55-w0rd!x&useSSL=true\n",
             "Pa55-w0rd!x", "&password=" + M + "&useSSL=true"},
        Kind{"RedisEmptyUser", "BROKER = \"redis://:s3cretRedisPw@cache:6379/0\"\n",
             "s3cretRedisPw", "redis://:" + M + "@cache:6379/0"},
        Kind{"ComposePostgresPassword",
             "    environment:\n      POSTGRES_PASSWORD: postgrespw\n      POSTGRES_DB: shop\n",
             "postgrespw", "POSTGRES_PASSWORD: " + M},
        Kind{"KubernetesSecretData", "data:\n  password: cGFzc3dvcmQxMjM0NQ==\n",
             "cGFzc3dvcmQxMjM0NQ==", "  password: " + M},
        Kind{"AwsSessionToken",
             "aws_session_token = IQoJb3JpZ2luX2VjEHcaCXVzLWVhc3QtMSJHMEUCIQD+/abc==\n",
             "IQoJb3JpZ2luX2VjEHcaCXVzLWVhc3QtMSJHMEUCIQD", "aws_session_token = " + M},
        Kind{"NetrcPassword",
             "machine api.heroku.com\n  login dev@example.com\n  password hK7x2Q\n", "hK7x2Q",
             "  password " + M},
        Kind{"NetrcOneLine", "machine github.com login dev password ghTok3n99\n", "ghTok3n99",
             "login dev password " + M},
        Kind{"ShellExportLowerCase", "export API_TOKEN=abcdefghijklmnopqrst\n",
             "abcdefghijklmnopqrst", "export API_TOKEN=" + M},
        Kind{"MailgunKey", "key: 'key-0123456789abcdef0123456789abcdef',",
             "0123456789abcdef0123456789abcdef", "'key-" + M + "'"},
        Kind{"DatadogInDockerfile", "ENV DD_API_KEY=0123456789abcdef0123456789abcdef\n",
             "0123456789abcdef0123456789abcdef", "ENV DD_API_KEY=" + M},
        Kind{"AgeSecretKey",
             "AGE-SECRET-KEY-1QYQSZQGPQYQSZQGPQYQSZQGPQYQSZQGPQYQSZQGPQYQSZQGPQYQSZQGPQY\n",
             "QYQSZQGPQYQSZQGPQYQSZQGP", "AGE-SECRET-KEY-1" + M},
        Kind{"ShopifyToken", "access = \"shpat_0123456789abcdef0123456789abcdef\"",
             "0123456789abcdef0123456789abcdef", "shpat_" + M},
        Kind{"PythonApiKeyWithDot", "API_KEY = \"Ab3dEf7hIj.k9\"\n", "Ab3dEf7hIj.k9",
             "API_KEY = \"" + M + "\""},
        Kind{"RedisPasswordWord", "REDIS_URL=redis://:password@cache:6379\n", ":password@",
             "redis://:" + M + "@cache"},
        Kind{"JsonShortPassword", "{\"password\": \"pw4321\"}", "pw4321",
             "\"password\": \"" + M + "\""},
        Kind{"JsonPasswordWithApostrophe", "{\"password\": \"it's-Secret\"}", "it's-Secret",
             "\"password\": \"" + M + "\""},
        Kind{"NpmLegacyAuthToken",
             "//registry.npmjs.org/:_authToken=0f8e7d6c-5b4a-4392-a1b0-c9d8e7f6a5b4\n",
             "0f8e7d6c-5b4a-4392-a1b0-c9d8e7f6a5b4", ":_authToken=" + M}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Forms, SecretKinds,
    ::testing::Values(
        Kind{"MavenXmlPassword", "<server>\n  <password>Dep1oy-Pw</password>\n</server>",
             "Dep1oy-Pw", "<password>" + M + "</password>"},
        Kind{"PhpDefine", "define( 'DB_PASSWORD', 'wp-Pa55word9' );", "wp-Pa55word9",
             "'DB_PASSWORD', '" + M + "'"},
        Kind{"SqlServerConnectionString", "Server=db;Database=Shop;User Id=sa;Password=Str0ngP@ss;",
             "Str0ngP@ss", "Password=" + M + ";"},
        Kind{"AzureSasSignature", "?sv=2022-11-02&sp=rl&sig=AbC%2Bdef123%3D`", "AbC%2Bdef123%3D",
             "&sig=" + M},
        Kind{"CurlUser", "curl -u admin:Adm1nPw https://ci.example.com\n", "Adm1nPw",
             "-u admin:" + M},
        Kind{"CliPasswordFlag", "docker login --username ci --password R3gistryPw\n", "R3gistryPw",
             "--password " + M},
        Kind{"DockerConfigAuth",
             "{\"auths\": {\"r.example.com\": {\"auth\": \"ZGVwbG95OnMzY3IzdA==\"}}}",
             "ZGVwbG95OnMzY3IzdA==", "\"auth\": \"" + M + "\""},
        Kind{"Pgpass", "db.internal:5432:shop:shop:pgPa55w0rd\n", "pgPa55w0rd",
             "db.internal:5432:shop:shop:" + M},
        Kind{"DockerRunEnv", "docker run -e POSTGRES_PASSWORD=Pg-9f8e7d6c postgres\n",
             "Pg-9f8e7d6c", "-e POSTGRES_PASSWORD=" + M + " postgres"},
        Kind{"GitLabRunner", "token = \"glrt-abcdefghij0123456789\"", "abcdefghij0123456789", M},
        Kind{"DigitalOcean",
             "DO=dop_v1_0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\n",
             "0123456789abcdef0123456789abcdef", "dop_v1_" + M},
        Kind{"Databricks", "host: x\ncred: dapi0123456789abcdef0123456789abcdef\n",
             "0123456789abcdef0123456789abcdef", "dapi" + M},
        Kind{"FirebaseServerKey",
             "FCM = \"AAAAbcdefgh:APA91b" + QString(134, QLatin1Char('x')) + "\"",
             QString(134, QLatin1Char('x')), "AAAA" + M}),
    [](const auto& info) { return std::string(info.param.name); });

// What must come back untouched: hashes, identifiers, placeholders, empty values, references.
struct Clean {
    const char* name;
    QString text;
};

class CleanTexts : public ::testing::TestWithParam<Clean> {};

TEST_P(CleanTexts, ComeBackUnchanged) {
    const Redaction r = SecretRedactor::redactWithCount(GetParam().text);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.text.toStdString(), GetParam().text.toStdString());
    EXPECT_EQ(r.count, 0);
}

INSTANTIATE_TEST_SUITE_P(
    LookAlikes, CleanTexts,
    ::testing::Values(
        Clean{"PackageLockIntegrity",
              "      \"integrity\": \"sha512-Hr2/b3GS9QZw5jtfTrNzSgk8zArhaSM/"
              "hYbvGyUq6bt6HiHZrhTKZtjwCsA1PdWVT5MPSkqtZQ+Y2n4oGgAyVQ==\",\n"},
        Clean{"CargoChecksum",
              "checksum = \"3e5e1e5d2c4b3a2918f7e6d5c4b3a2918f7e6d5c4b3a2918f7e6d5c4b3a29180\"\n"},
        Clean{"Uuid", "id: 0f8e7d6c-5b4a-4392-a1b0-c9d8e7f6a5b4\n"},
        Clean{"GitSha", "commit 3f2a1b0c9d8e7f6a5b4c3d2e1f0a9b8c7d6e5f4a\n"},
        Clean{"SshPublicKey", "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIGJ5c3RhbmRlcnN0dWZmMTIz"
                              "NDU2Nzg5MGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6 dev@host\n"},
        Clean{"EmptyPassword", "password: \"\"\n{\"password\": \"\"}\nDB_PASSWORD=\n"},
        Clean{"EnvironmentLookup", "password = os.environ[\"DB_PASSWORD\"]\n"
                                   "API_KEY = os.getenv(\"API_KEY\")\n"},
        Clean{"Placeholders", "DB_PASSWORD=${DB_PASSWORD}\ntoken: <your-token>\n"
                              "_authToken=${NPM_TOKEN}\n--password $REGISTRY_PASSWORD\n"
                              "API_KEY = \"YOUR_API_KEY\"\n"},
        Clean{"I18nLabels", "{\"password\": \"Pass\", \"newPassword\": \"New one\"}"},
        Clean{"TestFixtureWords", "  token: Observable\n  password: string;\n"},
        Clean{"ProseAfterLogin", "login to the site.\nThe password is kept in the keyring.\n"},
        Clean{"CliHelp", "  --password-stdin   Take the password from stdin\n"},
        Clean{"UrlStandIns", "https://user:password@host/path\nhttps://user:pass@host\n"},
        Clean{"TimesAndAddresses", "12:30:45:00:99\nfe80:0:0:0:1\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
