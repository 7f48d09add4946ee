#pragma once

#include "core/EnumNames.h"

#include <QString>

// Why a model request gave no draft; each has its own sentence for the user (FailureMessage).
enum class FailureType {
    networkTimeout,      // the time limit passed
    rateLimited,         // quota, rate or credits used up (429, RESOURCE_EXHAUSTED, 402)
    invalidResponse,     // an answer that did not read as a draft, twice
    noApiKey,            // no key, or one the service says is not valid
    keyRefused,          // the service refused the key (401, 403)
    modelNotFound,       // the model does not exist (any more) (404)
    badRequest,          // the service could not take the request (400 and other 4xx)
    serverError,         // the service itself failed (5xx), after the retries
    networkUnreachable,  // no connection: refused, no such host, proxy, TLS, dropped mid-answer
    unsupportedLocation, // the service is not offered in the user's region
    unknown,
};

template <>
struct EnumNames<FailureType>
    : enumNames::NamesOr<FailureType::unknown, "networkTimeout", "rateLimited", "invalidResponse",
                         "noApiKey", "keyRefused", "modelNotFound", "badRequest", "serverError",
                         "networkUnreachable", "unsupportedLocation", "unknown"> {};
