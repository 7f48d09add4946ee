#include "security/TokenFormats.h"

#include <array>
#include <vector>

using namespace textScan;

namespace {

enum class Body {
    upperAlnum,
    alnum,
    lowerAlnum,
    hexLower,
    alnumUnderscore,
    alnumDashUnderscore, // base64url
    alnumDash,
    base64,    // A–Z, a–z, 0–9, "+", "/", "="
    base64url, // A–Z, a–z, 0–9, "-", "_", "="
    path,      // base64url and "/": the secret part of a webhook URL
    dotted,    // base64url and ".": tokens made of dot-separated parts
};

bool inBody(Body body, QChar c) {
    switch (body) {
    case Body::upperAlnum:
        return isAsciiUpper(c) || isAsciiDigit(c);
    case Body::alnum:
        return isAlnum(c);
    case Body::lowerAlnum:
        return isAsciiLower(c) || isAsciiDigit(c);
    case Body::hexLower:
        return isHexLower(c);
    case Body::alnumUnderscore:
        return isWordChar(c);
    case Body::alnumDashUnderscore:
        return isWordChar(c) || c == u'-';
    case Body::alnumDash:
        return isAlnum(c) || c == u'-';
    case Body::base64:
        return isAlnum(c) || c == u'+' || c == u'/' || c == u'=';
    case Body::base64url:
        return isWordChar(c) || c == u'-' || c == u'=';
    case Body::path:
        return isWordChar(c) || c == u'-' || c == u'/';
    case Body::dotted:
        return isWordChar(c) || c == u'-' || c == u'.';
    }
    return false;
}

struct TokenFormat {
    QLatin1String prefix; // kept
    Body body;
    qsizetype minimum;
    qsizetype exact;        // 0: any length from the minimum
    bool wordEnd;           // the body must end at a word edge
    QLatin1String bodyHead; // the body's own fixed start ("AgE" of PyPI tokens), secret too
};

// Prefixes and bodies as the vendors document them (and as the public secret-scanning rule
// sets give them). Where one prefix begins another, the longer comes first.
const std::vector<TokenFormat>& tokenFormats() {
    using L = QLatin1String;
    using B = Body;
    static const std::vector<TokenFormat> formats{
        // Cloud providers.
        {L("AKIA"), B::upperAlnum, 16, 16, true, L("")},
        {L("ASIA"), B::upperAlnum, 16, 16, true, L("")},
        {L("ABIA"), B::upperAlnum, 16, 16, true, L("")},
        {L("ACCA"), B::upperAlnum, 16, 16, true, L("")},
        {L("LTAI"), B::alnum, 12, 0, true, L("")},
        {L("GOCSPX-"), B::alnumDashUnderscore, 28, 0, true, L("")},
        {L("ya29."), B::alnumDashUnderscore, 40, 0, false, L("")},
        {L("dop_v1_"), B::hexLower, 64, 64, true, L("")},
        {L("doo_v1_"), B::hexLower, 64, 64, true, L("")},
        {L("dor_v1_"), B::hexLower, 64, 64, true, L("")},
        // Source hosting and package registries.
        {L("ghp_"), B::alnum, 36, 0, true, L("")},
        {L("gho_"), B::alnum, 36, 0, true, L("")},
        {L("ghu_"), B::alnum, 36, 0, true, L("")},
        {L("ghs_"), B::alnum, 36, 0, true, L("")},
        {L("ghr_"), B::alnum, 36, 0, true, L("")},
        {L("github_pat_"), B::alnumUnderscore, 22, 0, false, L("")},
        {L("glpat-"), B::alnumDashUnderscore, 20, 0, false, L("")},
        {L("gldt-"), B::alnumDashUnderscore, 20, 0, false, L("")},
        {L("glrt-"), B::alnumDashUnderscore, 20, 0, false, L("")},
        {L("glptt-"), B::alnumDashUnderscore, 20, 0, false, L("")},
        {L("glft-"), B::alnumDashUnderscore, 20, 0, false, L("")},
        {L("glsoat-"), B::alnumDashUnderscore, 20, 0, false, L("")},
        {L("glcbt-"), B::alnumDashUnderscore, 20, 0, false, L("")},
        {L("GR1348941"), B::alnumDashUnderscore, 20, 0, false, L("")},
        {L("ATBB"), B::alnum, 32, 0, true, L("")},
        {L("ATATT3"), B::base64url, 100, 0, false, L("")},
        {L("npm_"), B::alnum, 36, 0, true, L("")},
        {L("pypi-"), B::alnumDashUnderscore, 50, 0, false, L("AgE")},
        {L("rubygems_"), B::hexLower, 48, 48, true, L("")},
        {L("CLOJARS_"), B::lowerAlnum, 60, 0, true, L("")},
        {L("dckr_pat_"), B::alnumDashUnderscore, 27, 0, false, L("")},
        // Chat and webhooks.
        {L("xoxa-"), B::alnumDash, 10, 0, false, L("")},
        {L("xoxb-"), B::alnumDash, 10, 0, false, L("")},
        {L("xoxp-"), B::alnumDash, 10, 0, false, L("")},
        {L("xoxr-"), B::alnumDash, 10, 0, false, L("")},
        {L("xoxs-"), B::alnumDash, 10, 0, false, L("")},
        {L("xoxe-"), B::alnumDash, 10, 0, false, L("")},
        {L("xapp-"), B::alnumDash, 20, 0, false, L("")},
        {L("hooks.slack.com/services/"), B::path, 20, 0, false, L("")},
        {L("hooks.slack.com/workflows/"), B::path, 20, 0, false, L("")},
        {L("discord.com/api/webhooks/"), B::path, 60, 0, false, L("")},
        {L("discordapp.com/api/webhooks/"), B::path, 60, 0, false, L("")},
        {L("AGE-SECRET-KEY-1"), B::upperAlnum, 58, 58, true, L("")},
        // Payments and commerce.
        {L("sk_live_"), B::alnum, 16, 0, false, L("")},
        {L("sk_test_"), B::alnum, 16, 0, false, L("")},
        {L("rk_live_"), B::alnum, 16, 0, false, L("")},
        {L("rk_test_"), B::alnum, 16, 0, false, L("")},
        {L("whsec_"), B::alnum, 24, 0, true, L("")},
        {L("shpat_"), B::hexLower, 32, 32, true, L("")},
        {L("shpss_"), B::hexLower, 32, 32, true, L("")},
        {L("shpca_"), B::hexLower, 32, 32, true, L("")},
        {L("shppa_"), B::hexLower, 32, 32, true, L("")},
        {L("sq0atp-"), B::alnumDashUnderscore, 22, 0, true, L("")},
        {L("sq0csp-"), B::alnumDashUnderscore, 40, 0, true, L("")},
        {L("EAAA"), B::alnumDashUnderscore, 60, 0, true, L("")},
        {L("shippo_live_"), B::hexLower, 40, 40, true, L("")},
        {L("shippo_test_"), B::hexLower, 40, 40, true, L("")},
        {L("FLWSECK_TEST-"), B::alnumDash, 32, 0, true, L("")},
        {L("FLWSECK-"), B::alnumDash, 32, 0, true, L("")},
        {L("duffel_live_"), B::alnumDashUnderscore, 43, 0, true, L("")},
        {L("duffel_test_"), B::alnumDashUnderscore, 43, 0, true, L("")},
        {L("EZAK"), B::alnum, 54, 54, true, L("")},
        {L("EZTK"), B::alnum, 54, 54, true, L("")},
        // Mail and messaging.
        {L("key-"), B::lowerAlnum, 32, 32, true, L("")},
        {L("xkeysib-"), B::alnumDash, 60, 0, true, L("")},
        {L("SK"), B::hexLower, 32, 32, true, L("")},
        // Developer platforms.
        {L("dp.pt."), B::alnum, 40, 0, true, L("")},
        {L("dp.st."), B::alnumUnderscore, 40, 0, true, L("")},
        {L("dp.ct."), B::alnum, 40, 0, true, L("")},
        {L("dp.sa."), B::alnum, 40, 0, true, L("")},
        {L("dapi"), B::hexLower, 32, 32, true, L("")},
        {L("hvs."), B::alnumDashUnderscore, 24, 0, true, L("")},
        {L("hvb."), B::alnumDashUnderscore, 24, 0, true, L("")},
        {L("PMAK-"), B::alnumDash, 59, 0, true, L("")},
        {L("pscale_tkn_"), B::alnumDashUnderscore, 32, 0, true, L("")},
        {L("pscale_pw_"), B::alnumDashUnderscore, 32, 0, true, L("")},
        {L("pscale_oauth_"), B::alnumDashUnderscore, 32, 0, true, L("")},
        {L("pul-"), B::hexLower, 40, 40, true, L("")},
        {L("lin_api_"), B::alnum, 40, 40, true, L("")},
        {L("secret_"), B::alnum, 43, 43, true, L("")},
        {L("ntn_"), B::alnum, 40, 0, true, L("")},
        {L("glc_"), B::base64, 32, 0, true, L("")},
        {L("glsa_"), B::alnumUnderscore, 40, 0, true, L("")},
        {L("NRAK-"), B::upperAlnum, 27, 27, true, L("")},
        {L("sntrys_"), B::base64, 40, 0, false, L("")},
        {L("sntryu_"), B::hexLower, 64, 64, true, L("")},
        {L("sbp_"), B::hexLower, 40, 40, true, L("")},
        {L("sb_secret_"), B::alnumDashUnderscore, 20, 0, true, L("")},
        {L("aio_"), B::alnum, 28, 28, true, L("")},
        {L("sk.eyJ"), B::dotted, 60, 0, true, L("")},
        {L("rdme_"), B::lowerAlnum, 70, 70, true, L("")},
        {L("pnu_"), B::alnum, 36, 36, true, L("")},
        {L("tskey-"), B::alnumDash, 30, 0, true, L("")},
        {L("figd_"), B::alnumDashUnderscore, 40, 0, true, L("")},
        {L("CFPAT-"), B::alnumDashUnderscore, 43, 0, true, L("")},
        // Model providers.
        {L("sk-ant-"), B::alnumDashUnderscore, 20, 0, false, L("")},
        {L("sk-proj-"), B::alnumDashUnderscore, 20, 0, false, L("")},
        {L("sk-svcacct-"), B::alnumDashUnderscore, 20, 0, false, L("")},
        {L("sk-admin-"), B::alnumDashUnderscore, 20, 0, false, L("")},
        {L("hf_"), B::alnum, 30, 0, true, L("")},
        {L("r8_"), B::alnum, 37, 0, true, L("")},
        {L("gsk_"), B::alnum, 52, 52, true, L("")},
        {L("xai-"), B::alnum, 80, 80, true, L("")},
        {L("pplx-"), B::alnum, 48, 48, true, L("")},
    };
    return formats;
}

// The formats by the first character of their prefix.
const std::array<std::vector<const TokenFormat*>, 128>& formatsByFirst() {
    static const auto index = [] {
        std::array<std::vector<const TokenFormat*>, 128> byFirst;
        for (const TokenFormat& f : tokenFormats())
            byFirst[size_t(f.prefix.front().unicode()) & 127].push_back(&f);
        return byFirst;
    }();
    return index;
}

std::optional<Found> formatAt(QStringView text, qsizetype at, const TokenFormat& f) {
    if (!startsAt(text, at, f.prefix))
        return std::nullopt;
    const qsizetype bodyStart = at + f.prefix.size();
    if (!startsAt(text, bodyStart, f.bodyHead))
        return std::nullopt;
    const qsizetype run =
        runLength(text, bodyStart + f.bodyHead.size(), [&](QChar c) { return inBody(f.body, c); });
    if (run < f.minimum || (f.exact && run != f.exact))
        return std::nullopt;
    const qsizetype end = bodyStart + f.bodyHead.size() + run;
    if (f.wordEnd && end < text.size() && isWordChar(text.at(end)))
        return std::nullopt;
    return Found{bodyStart, end, end};
}

qsizetype base64urlRun(QStringView text, qsizetype from) {
    return runLength(text, from, [](QChar c) { return isWordChar(c) || c == u'-'; });
}

// Tokens of base64url parts joined by fixed separators: a public prefix, then each part after
// its lead (the separator, and the fixed start a part may have).
struct Segment {
    QLatin1String lead;
    qsizetype minimum;
    qsizetype exact; // 0: any length from the minimum
};
struct SegmentedFormat {
    QLatin1String prefix;
    std::vector<Segment> segments;
};

const std::vector<SegmentedFormat>& segmentedFormats() {
    using L = QLatin1String;
    static const std::vector<SegmentedFormat> formats{
        // SendGrid: "SG." then two dot-separated parts.
        {L("SG."), {{L(""), 16, 0}, {L("."), 16, 0}}},
        // A JSON Web Token: header and payload both begin with {" in base64url ("eyJ").
        {L("eyJ"), {{L(""), 8, 0}, {L(".eyJ"), 8, 0}, {L("."), 8, 0}}},
        // A Firebase Cloud Messaging server key: "AAAA", 7 characters, ":APA91b", the rest.
        {L("AAAA"), {{L(""), 7, 7}, {L(":APA91b"), 100, 0}}},
    };
    return formats;
}

std::optional<Found> segmentedAt(QStringView text, qsizetype at) {
    for (const SegmentedFormat& f : segmentedFormats()) {
        if (!startsAt(text, at, f.prefix))
            continue;
        qsizetype i = at + f.prefix.size();
        bool whole = true;
        for (const Segment& s : f.segments) {
            if (!startsAt(text, i, s.lead)) {
                whole = false;
                break;
            }
            const qsizetype run = base64urlRun(text, i + s.lead.size());
            i += s.lead.size() + run;
            if (run < s.minimum || (s.exact && run != s.exact)) {
                whole = false;
                break;
            }
        }
        if (whole)
            return Found{at + f.prefix.size(), i, i};
    }
    return std::nullopt;
}

// A Telegram bot token: the bot's number (8 to 10 digits), ":", then 35 characters that begin
// with "AA". The number is public; the rest is the secret.
std::optional<Found> telegramAt(QStringView text, qsizetype at) {
    const qsizetype number = runLength(text, at, isAsciiDigit);
    const qsizetype colon = at + number;
    if (number < 8 || number > 10 || colon >= text.size() || text.at(colon) != u':' ||
        !startsAt(text, colon + 1, QLatin1String("AA")))
        return std::nullopt;
    const qsizetype run = base64urlRun(text, colon + 1);
    if (run != 35)
        return std::nullopt;
    return Found{colon + 1, colon + 1 + run, colon + 1 + run};
}

} // namespace

std::optional<Found> TokenFormats::at(QStringView text, qsizetype at) {
    const char16_t first = text.at(at).unicode();
    if (first >= 128)
        return std::nullopt;
    if (first >= u'0' && first <= u'9')
        return telegramAt(text, at);
    for (const TokenFormat* f : formatsByFirst()[first])
        if (const auto found = formatAt(text, at, *f))
            return found;
    if (first == u'S' || first == u'e' || first == u'A')
        return segmentedAt(text, at);
    return std::nullopt;
}
