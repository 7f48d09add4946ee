/*
 * Builds canned Gemini generateContent responses for FakeHttpServer: a one-candidate success, and
 * an error in the google.rpc.Status shape.
 */
#include "FakeGeminiServer.h"

#include "core/Json.h"

namespace testing_support {

// A single candidate with one text part, finish reason STOP and fixed token counts; modelVersion
// repeats kModel.
FakeResponse FakeGeminiServer::answer(const QString& text) {
    Json body{
        {"candidates",
         Json::array(
             {Json{{"content", Json{{"role", "model"},
                                    {"parts", Json::array({Json{{"text", text.toStdString()}}})}}},
                   {"finishReason", "STOP"},
                   {"index", 0}}})},
        {"usageMetadata", Json{{"promptTokenCount", 21}, {"totalTokenCount", 40}}},
        {"modelVersion", kModel},
    };
    return FakeResponse::json(200, QByteArray::fromStdString(json::dumpStd(body)));
}

// The HTTP status is repeated as the body's code, next to the canonical status name. Details are
// added only for a non-empty reason: an ErrorInfo carrying that reason, and a LocalizedMessage
// repeating message.
FakeResponse FakeGeminiServer::error(int status, const QString& message, const QString& canonical,
                                     const QString& reason) {
    Json error{
        {"code", status}, {"message", message.toStdString()}, {"status", canonical.toStdString()}};
    if (!reason.isEmpty())
        error["details"] =
            Json::array({Json{{"@type", "type.googleapis.com/google.rpc.ErrorInfo"},
                              {"reason", reason.toStdString()},
                              {"domain", "googleapis.com"}},
                         Json{{"@type", "type.googleapis.com/google.rpc.LocalizedMessage"},
                              {"locale", "en-US"},
                              {"message", message.toStdString()}}});
    return FakeResponse::json(status,
                              QByteArray::fromStdString(json::dumpStd(Json{{"error", error}})));
}

} // namespace testing_support
