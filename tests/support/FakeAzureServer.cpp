/*
 * Builds canned Azure OpenAI chat-completion responses as JSON bodies for FakeHttpServer: a
 * success shaped like a real completion, and an error body with the given status.
 */
#include "FakeAzureServer.h"

#include "core/Json.h"

namespace testing_support {

// Only content varies. The id, model, creation time and token usage (40 + 12 = 52) are fixed, and
// both prompt and choice report an unfiltered "safe" result.
FakeResponse FakeAzureServer::answer(const QString& content) {
    const Json filter{{"hate", Json{{"filtered", false}, {"severity", "safe"}}}};
    Json body{
        {"id", "chatcmpl-test"},
        {"object", "chat.completion"},
        {"created", 1718000000},
        {"model", "gpt-4o-mini"},
        {"prompt_filter_results",
         Json::array({Json{{"prompt_index", 0}, {"content_filter_results", filter}}})},
        {"choices", Json::array({Json{{"index", 0},
                                      {"finish_reason", "stop"},
                                      {"message", Json{{"role", "assistant"},
                                                       {"content", content.toStdString()}}},
                                      {"content_filter_results", filter}}})},
        {"usage", Json{{"prompt_tokens", 40}, {"completion_tokens", 12}, {"total_tokens", 52}}},
    };
    return FakeResponse::json(200, QByteArray::fromStdString(json::dumpStd(body)));
}

// The status goes only into the HTTP response; the body carries just code and message.
FakeResponse FakeAzureServer::error(int status, const QString& code, const QString& message) {
    const Json body{
        {"error", Json{{"code", code.toStdString()}, {"message", message.toStdString()}}}};
    return FakeResponse::json(status, QByteArray::fromStdString(json::dumpStd(body)));
}

} // namespace testing_support
