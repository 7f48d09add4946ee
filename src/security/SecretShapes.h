#pragma once

#include <QStringView>

// What the scanners ask of a name and of the value given to it: does the name name a secret,
// and is the value a secret or code, a placeholder, a stand-in?
class SecretShapes {
public:
    // A name holding a secret key word as a whole part of it: DATABASE_PASSWORD,
    // aws_secret_access_key and dbPassword do, "tokenizer" and "secretary" do not.
    static bool namesSecret(QStringView name);
    // A name that ends in a secret key word: POSTGRES_PASSWORD, apiKey, _authToken, but not
    // token_limit or password_policy.
    static bool endsInSecretWord(QStringView name);
    // Names whose quoted values the classic patterns cannot reach, because the name goes on
    // after a key word they know (SECRET_KEY) or is not one of theirs (private_key, passwd).
    static bool endsInQuotedOnlyName(QStringView name);

    // A character that starts a reference or template rather than a value: ${X}, <token>, %s.
    static bool startsPlaceholder(QChar c);
    // A value that stands in for a secret: a reference or template, an upper-case name
    // (YOUR_API_KEY), or text that says so (your-token, xxxx, example, changeme).
    // A quoted value may begin with any sign but those of a template ("$", "<", "{", "%").
    static bool isPlaceholder(QStringView value, bool quoted = false);
    // An unquoted value that is code (a call, a reference, a number) rather than a secret.
    // Where `wordsAreValues` (a YAML or env line), a plain word is a value, not a name.
    static bool looksLikeCode(QStringView value, bool wordsAreValues);
    // A class name written as a string, as type annotations do: "_RSAPrivateKey".
    static bool isTypeName(QStringView value);
    // A quoted literal shaped like a secret: no white space, not a placeholder, at least
    // `minimum` characters, with a letter and a digit (or, where `symbolCounts`, a letter and
    // some other sign, as passwords have).
    static bool secretLiteral(QStringView value, qsizetype minimum, bool symbolCounts);
};
