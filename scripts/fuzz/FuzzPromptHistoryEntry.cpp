// A stored history row of any shape reads back with defaults and writes a readable map.
#include "models/PromptHistoryEntry.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto decoded = json::parse(std::string(reinterpret_cast<const char*>(data), size));
    if (!decoded || !decoded->is_object())
        return 0;
    const LocalDateTime now = LocalDateTime::fromMicrosSinceEpoch(1'700'000'000'000'000);
    const PromptHistoryEntry entry = PromptHistoryEntry::fromMap(*decoded, now);
    const Json map = entry.toMap();
    // The written form reads back to the same map.
    if (PromptHistoryEntry::fromMap(map, now).toMap() != map)
        __builtin_trap();
    if (entry.trace) {
        (void)entry.trace->groundedSummary();
        (void)entry.trace->readLine();
    }
    return 0;
}
