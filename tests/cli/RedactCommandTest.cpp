#include "CliFixture.h"

namespace {

using RedactCommandTest = CliFixture;

// What `vellaro-cli redact` prints for a text is what an analysis sends when the same text is
// the request: both go through the one redactor, and the secrets of either are gone.
TEST_F(RedactCommandTest, RedactAndTheRequestOfAnAnalysisAgree) {
    storeProfile();
    const QStringList secrets{"q8W3mZx1Lp0RtY7uVb2NcK9d",
                              "s3cretRedisPw",
                              "0123456789abcdef0123456789abcdef",
                              "AAE3kLmN0pQrStUvWxYz1234567890abcde",
                              "Pa55-w0rd!x",
                              "sk_live_abcdefghijklmnopqrstuvwx"};
    const QString request =
        "post to https://hooks.slack.com/services/T0ABCDEF1/B0ABCDEF2/" + secrets[0] +
        " when redis://:" + secrets[1] + "@cache:6379 is down, DD_API_KEY=" + secrets[2] +
        " bot 1234567890:" + secrets[3] + " jdbc:mysql://db/shop?password=" + secrets[4] +
        " stripe " + secrets[5];

    const CliRun redact = cli({"redact"}, request.toUtf8());
    ASSERT_EQ(redact.code, 0) << redact.err.toStdString();
    EXPECT_EQ(redact.err, "6 secrets redacted\n");

    const CliRun dry =
        cli({"analyze", "--dry-run", "--mock", "--json", "--project", projectDir(), request});
    ASSERT_EQ(dry.code, 0) << dry.err.toStdString();
    const QString sent = json::toQ(dry.json().value_or(Json::object()).value("userContent", ""));
    EXPECT_TRUE(sent.contains("USER PROMPT:\n\t" + redact.out + "\n")) << sent.toStdString();
    for (const QString& secret : secrets) {
        EXPECT_FALSE(redact.out.contains(secret)) << secret.toStdString();
        EXPECT_FALSE(sent.contains(secret)) << secret.toStdString();
    }
}

} // namespace
