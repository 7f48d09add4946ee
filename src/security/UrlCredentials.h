#pragma once

#include "security/TextScan.h"

#include <QStringView>

#include <optional>

struct Redaction;

// Passwords carried by URLs and connection strings, found from each "://" or parameter
// separator in one forward pass.
class UrlCredentials {
public:
    // The classic database URL (postgres, postgresql, mysql, mongodb, with "+srv"): from the
    // scheme to the "@" after user and password, replaced by its first 8 characters and the
    // marker.
    static Redaction applyDatabaseUrls(Redaction input);

    // user:password@ (the user may be empty) after the "://" at `at`, in a URL of any scheme;
    // the password is the secret.
    static std::optional<textScan::Found> passwordAt(QStringView text, qsizetype at);

    // A secret parameter of a query string or a connection string, whose name starts at `at`
    // right after "?", "&" or ";": ?password=…&, ;Password=…;, AccountKey=…, &sig=….
    static std::optional<textScan::Found> parameterAt(QStringView text, qsizetype at);
};
