/*
 * Builds indented JSON text from the entries' maps and hands the bytes to privateFile::write.
 */
#include "services/stores/HistoryExport.h"

#include "platform/PrivateFile.h"

QByteArray historyExport::jsonText(const QList<PromptHistoryEntry>& entries) {
    Json list = Json::array();
    for (const PromptHistoryEntry& e : entries)
        list.push_back(e.toMap());
    // The replace handler turns invalid UTF-8 into U+FFFD instead of throwing; non-ASCII stays
    // unescaped, and the text ends with a newline.
    return QByteArray::fromStdString(list.dump(2, ' ', false, Json::error_handler_t::replace) +
                                     "\n");
}

Result<void> historyExport::write(const QString& path, const QList<PromptHistoryEntry>& entries) {
    return privateFile::write(path, jsonText(entries));
}
