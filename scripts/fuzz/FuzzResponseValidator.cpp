// Model text of any shape must end as a draft or as none, never as a crash.
#include "security/ResponseValidator.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString raw = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto r = ResponseValidator::validateAndParse(raw)) {
        if (r->improvedPrompt().isEmpty() || r->improvedPrompt().size() > 3000 ||
            r->issues().size() > 3)
            __builtin_trap();
        (void)r->toJson();
    }
    return 0;
}
