#pragma once

#include <QString>

struct Redaction;

// Finds the credential forms that real projects hold beyond the six classic patterns:
// unquoted secret assignments (.env, YAML, INI, shell, ENV and -e KEY=), quoted values after
// secret names (JSON members, define(), source), vendor token formats (TokenFormats), URLs,
// query and connection strings with a password (UrlCredentials), Authorization headers, XML
// elements, .netrc, .npmrc and .pgpass entries, command-line flags, and PEM private-key blocks
// of every label. Each find keeps only what is not secret (the key
// word, the scheme and user, a token's public prefix, the boundary line) followed by the
// marker, and counts 1.
//
// Everything runs in linear time: hand-written scanners, each one forward pass with no
// backtracking; the key blocks are found by searching each label's END line once.
class CredentialScanner {
public:
    static Redaction apply(Redaction input);

    // The two steps, exposed for tests.
    static Redaction applyPrivateKeyBlocks(Redaction input);
    static Redaction applyPatterns(Redaction input);
};
