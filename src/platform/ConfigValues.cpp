/*
 * Holds one Rule per kind of checked value, together with the checks behind them. ruleFor maps a
 * configuration key to its rule by exact name; callers apply rule->accepts and quote rule->takes
 * in their messages. parseSwitch stands apart and reads on/off texts.
 */
#include "platform/ConfigValues.h"

#include "platform/HttpClient.h"

#include <QRegularExpression>
#include <QUrl>

namespace configValues {

namespace {

// The longest key isApiKey accepts, counted in UTF-16 units; its pattern already limits those
// units to ASCII.
constexpr qsizetype kMaxKeyLength = 512;

const Rule kModel{&isModelName,
                  "a model name: letters, digits, dots, dashes and underscores (at most 100), "
                  "such as gemini-2.5-flash",
                  false};
// Shared by both API-key fields and marked secret, so messages never quote the value.
const Rule kKey{&isApiKey,
                "an API key: one line of letters, digits and signs without spaces (at most 512)",
                true};
const Rule kGeminiAddress{&isServiceAddress,
                          "an https:// address, such as https://generativelanguage.googleapis.com",
                          false};
const Rule kAzureAddress{&isServiceAddress,
                         "an https:// address, such as https://your-resource.openai.azure.com",
                         false};

} // namespace

// An exact, case-sensitive match; accountSalt, mockMode, generationTimeoutMs and any unknown name
// get null.
const Rule* ruleFor(const QString& key) {
    if (key == QLatin1String("geminiModel"))
        return &kModel;
    if (key == QLatin1String("geminiApiKey") || key == QLatin1String("azureOpenAiApiKey"))
        return &kKey;
    if (key == QLatin1String("geminiBaseUrl"))
        return &kGeminiAddress;
    if (key == QLatin1String("azureOpenAiEndpoint"))
        return &kAzureAddress;
    return nullptr;
}

bool isModelName(const QString& name) {
    // Anchored as a whole: "$" alone would also accept a final line break.
    static const QRegularExpression allowed(QRegularExpression::anchoredPattern(
        QStringLiteral("(?:models/|tunedModels/)?[A-Za-z0-9][A-Za-z0-9._-]{0,99}")));
    // Example: "models/x1.2" matches, and "-x" fails on its first character; the part after the
    // prefix is 1 to 100 characters.
    return allowed.match(name).hasMatch();
}

bool isApiKey(const QString& key) {
    static const QRegularExpression allowed(
        QRegularExpression::anchoredPattern(QStringLiteral("[\\x21-\\x7E]+")));
    // Only code points 0x21 to 0x7E pass, so spaces, tabs and line breaks fail, and the + makes an
    // empty key fail too.
    return key.size() <= kMaxKeyLength && allowed.match(key).hasMatch();
}

bool isServiceAddress(const QString& address) {
    // Parsed in StrictMode, the address must pass http::carriesSecretsSafely and then carry no
    // query, no fragment and no user information.
    const QUrl url(address, QUrl::StrictMode);
    return http::carriesSecretsSafely(url) && !url.hasQuery() && !url.hasFragment() &&
           url.userInfo().isEmpty();
}

} // namespace configValues

std::optional<bool> configValues::parseSwitch(const QString& text) {
    // Example: " Yes " becomes "yes" and gives true, while "2" gives none.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes") ||
        t == QLatin1String("on"))
        return true;
    if (t == QLatin1String("0") || t == QLatin1String("false") || t == QLatin1String("no") ||
        t == QLatin1String("off"))
        return false;
    return std::nullopt;
}
