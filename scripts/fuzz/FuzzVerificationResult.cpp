// Any decoded verdict object reads as a verdict or as none.
#include "models/VerificationResult.h"
#include "security/ResponseValidator.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString raw = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto decoded = ResponseValidator::decodeAnswer(raw))
        (void)VerificationResult::fromJson(*decoded);
    return 0;
}
