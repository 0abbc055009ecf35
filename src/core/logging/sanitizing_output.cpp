#include "core/logging/sanitizing_output.h"

#include <QRegularExpression>
#include <array>
#include <utility>
#include <vector>

namespace {

using RE = QRegularExpression;

constexpr auto kOptions = RE::CaseInsensitiveOption | RE::UseUnicodePropertiesOption;
const QString kMask = QStringLiteral("******");

// The secret names, per form they are written in. Longer names come first where
// one is the start of another, so an alternation takes the whole name.
const QStringList kQueryNames{"api_key",
                              "access_token",
                              "refresh_token",
                              "token",
                              "password",
                              "passwd",
                              "pwd",
                              "pw",
                              "secret",
                              "x-emby-token",
                              "x-emby-authorization",
                              "authorization"};
const QStringList kJsonNames{"api_key",
                             "apikey",
                             "access_token",
                             "accesstoken",
                             "refresh_token",
                             "refreshtoken",
                             "token",
                             "password",
                             "passwd",
                             "pwd",
                             "pw",
                             "secret",
                             "x-emby-token",
                             "x-emby-authorization",
                             "authorization"};
const QStringList kHeaderNames{"x-emby-authorization",
                               "x-emby-token",
                               "authorization",
                               "access_token",
                               "refresh_token",
                               "api_key",
                               "token",
                               "password",
                               "passwd",
                               "pwd",
                               "pw",
                               "secret"};

QString alternation(const QStringList& names) {
    return QStringLiteral("(?:") + names.join(QLatin1Char('|')) + QStringLiteral(")");
}

// A name starts a word: no letter, digit or "_" before it (so "my_secret" and
// "keypassword" are not secrets), or it follows a percent escape such as "%20".
const QString kNameStart = QStringLiteral(R"re((?:(?<![A-Za-z0-9_])|(?<=%[0-9A-Fa-f]{2})))re");
// A space inside percent-encoded text.
const QString kEncodedSpace = QStringLiteral(R"re((?:%20|\+)*)re");

RE compile(const QString& pattern) {
    return RE(pattern, kOptions);
}

// The names of the "name=value" fields masked wherever they stand (Token="…"
// inside X-Emby-Authorization, api_key=… outside a query, password = …). The
// short pw and pwd count only in a query, a JSON member or a header.
const QString kFieldNames = QStringLiteral(
    R"re((?:(?:access_?|refresh_?|x-emby-)?token|api_?key|password|passwd|secret))re");
// Where another secret form starts: a query name with its "=", a header name with its
// colon, a field with its "=", a JSON member's name (quoted, its quotes escaped, or its
// opening quote gone; a "{", "(" or "[" before it belongs to the form too), a Bearer
// word, a comment-site cookie. A value ends before one: taken as the value, the form's
// start would be masked and the rest of it, its secret, left to a step that no longer
// knows it ("?api_key= {\"Pw\": \"…\"}", "Bearer Bearer …").
QString secretFormStart() {
    return QStringLiteral(R"re((?:[?&])re") + alternation(kQueryNames) +
           QStringLiteral(R"re([ \t]*=|(?<![A-Za-z0-9_]))re") + alternation(kHeaderNames) +
           QStringLiteral(R"re([ \t]*:|\b)re") + kFieldNames +
           QStringLiteral(R"re([ \t]*=|[{(\[]*+\\?")re") + alternation(kJsonNames) +
           QStringLiteral(R"re(\\?"\s*[:=,]|(?<![A-Za-z0-9_]))re") + alternation(kJsonNames) +
           QStringLiteral(R"re("\s*[:=]|\bBearer(?:\s|%20|\+)|_m_h5_tk(?:_enc)?\s*[=:]))re");
}
QString notAnotherSecret() {
    return QStringLiteral("(?!") + secretFormStart() + QStringLiteral(")");
}
// One character of an unquoted value, where no other secret form starts.
QString valueCharacter(const QString& characterClass) {
    return QStringLiteral("(?:") + notAnotherSecret() + characterClass + QStringLiteral(")");
}

// Every value pattern below is written possessively ("*+", "++"): PCRE2 then
// keeps no backtracking frame per character, so a value of millions of
// characters is matched like a short one. A group repeated greedily instead
// runs out of PCRE2's JIT stack after some 20,000 characters: Qt reports no
// match, the secret stays, and so does every later secret on the line. A value
// cut short (by a length limit, say) has no closing quote: the quote is
// optional and the value runs to the end of the text.
struct Patterns {
    // 0. User information of every URL, written plainly or percent-encoded; the
    //    last "@" before the path counts, as a password may hold one. User
    //    information holds no quote, brace or angle bracket: an "@" beyond one
    //    belongs to what follows the address (a JSON text after a comma, say).
    RE userInfo{QStringLiteral(R"re(\b(\w+://)[^/?#\s"'{}<>\\]*@)re"), kOptions};
    RE encodedUserInfo{
        QStringLiteral(R"re(\b(\w+%3A%2F%2F)(?:(?!%2F|%3F|%23|%22)[^/?#\s&"{}<>])*(?:%40|@))re"),
        kOptions};
    // 1. The address of the first URL: up to the path, white space, or a
    //    character no address holds (so a JSON text after it keeps its secrets
    //    for the steps that mask them whole). A comma or a semicolon ends it too:
    //    a host name has none, and text after one is not the address.
    RE url{QStringLiteral(R"re(\b(\w+://)([^/\s"'{}<>\\^`|,;]+))re"), kOptions};
    // 2. Quoted host names of three or more labels (each label after the first
    //    two characters or more), matched without nested repeats.
    RE quotedHost{
        QStringLiteral(
            R"re(['"]([a-zA-Z0-9](?:[a-zA-Z0-9-]*[a-zA-Z0-9])?(?:\.[a-zA-Z0-9][a-zA-Z0-9-]*[a-zA-Z0-9]){2,}+)['"])re"),
        kOptions};
    // 3. Query parameters: the seven usual names plus pw, pwd and the header names,
    //    in one scan (the values of different names never overlap, so one scan
    //    equals seven). A value ends where another secret form starts (an empty
    //    api_key= followed by " X-Emby-Token: …"), left to the step that masks it whole.
    RE query{compile(QStringLiteral(R"re(([?&])re") + alternation(kQueryNames) +
                     QStringLiteral(R"re([ \t]*=[ \t]*))re") +
                     valueCharacter(QStringLiteral(R"re([^&\s])re")) + QStringLiteral("++"))};
    // 3e. The same inside a percent-encoded address: "%3F" or "%26", the name, "%3D".
    RE encodedQuery{compile(QStringLiteral(R"re(((?:[?&]|%3F|%26))re") + alternation(kQueryNames) +
                            QStringLiteral(R"re(%3D)(?:(?!%26))re") +
                            valueCharacter(QStringLiteral(R"re([^&\s])re")) +
                            QStringLiteral(")++"))};
    // 4. JSON members with a text value. Besides the usual names: AccessToken, Pw and
    //    the header names, so a header map printed as JSON (or a header pair printed
    //    as ("Name", "value")) is masked too. The value pattern steps over escaped
    //    quotes so that no tail of the value leaks.
    //    The name's opening quote may have gone to an earlier text left open (a
    //    body cut short before it): the closing quote and the colon still tell.
    //    A value ends at a line break at the latest.
    RE jsonMember{compile(
        QStringLiteral(R"re(((?:"|(?<![A-Za-z0-9_]))(?:)re") + kJsonNames.join(QLatin1Char('|')) +
        QStringLiteral(
            R"re()"\s*[:=]|"(?:x-emby-token|x-emby-authorization|authorization)"\s*,)\s*"(?:[^"\\\r\n]++|\\[^\r\n]?)*+"?)re"))};
    // 4a. A JSON text carried inside a JSON string, its quotes escaped (\"Pw\":\"…\").
    //     In the outer text an inner backslash is "\\" and an inner quote "\"", so
    //     the value ends at the first inner quote that no inner backslash escapes.
    RE escapedJsonMember{compile(
        QStringLiteral(R"re((\\")re") + alternation(kJsonNames) +
        QStringLiteral(
            R"re(\\"\s*:)\s*\\"(?:[^"\\\r\n]++|\\[^"\\\r\n]|\\\\(?:[^"\\\r\n]|\\[^"\\\r\n]|\\\\|\\"))*+(?:\\")?)re"))};
    // 4e. Percent-encoded JSON: %22name%22%3A%22…%22.
    RE encodedJsonMember{compile(
        QStringLiteral(R"re(((?:%22|)re") + kNameStart + QStringLiteral(")") +
        alternation(kJsonNames) +
        QStringLiteral(
            R"re(%22(?:%20|\+)*%3A)(?:%20|\+)*%22(?:%5C(?:%5C|%22)|(?!%22)[^\s"&])*+(?:%22)?)re"))};
    // 5. Headers of a secret name ("Authorization: …", "Password: …"): the whole
    //    value, to the end of the line.
    RE header{compile(QStringLiteral(R"re(((?<![A-Za-z0-9_]))re") + alternation(kHeaderNames) +
                      QStringLiteral(R"re()[ \t]*:[ \t]*[^\r\n]*)re"))};
    // 5e. The same percent-encoded: the value up to an encoded line break.
    RE encodedHeader{compile(kNameStart + QStringLiteral("(") + alternation(kHeaderNames) +
                             kEncodedSpace + QStringLiteral("%3A") + kEncodedSpace +
                             QStringLiteral(R"re()(?:(?!%0D|%0A)[^&\s"])++)re"))};
    // 5b. Fields written with "=", as inside X-Emby-Authorization (Token="…"), and
    //     bare api_key=… or password = … outside a query, however spaced.
    RE tokenField{
        compile(QStringLiteral(R"re(\b()re") + kFieldNames +
                QStringLiteral(R"re()([ \t]*=[ \t]*))re") + notAnotherSecret() +
                QStringLiteral(R"re((\\?"(?:[^"\\\r\n]++|\\[^"\r\n])*+(?:\\?")?|)re") +
                valueCharacter(QStringLiteral(R"re([^\s,;&"])re")) + QStringLiteral("++)"))};
    // 5f. The same percent-encoded: Token%3D%22…%22, Token%3D"…" or Token%3D… .
    RE encodedTokenField{compile(
        kNameStart + QStringLiteral("(") + kFieldNames + QStringLiteral(")(") + kEncodedSpace +
        QStringLiteral("%3D") + kEncodedSpace +
        QStringLiteral(
            R"re()(%22(?:(?!%22)[^\s"&])*+(?:%22)?|"[^"\s&]*+"?|(?:(?!%2C|%3B|%26|%20|%22)[^\s,;&"])++))re"))};
    // 5a. Bearer tokens wherever they stand, plain or percent-encoded; a field
    //     after the word ("Bearer token=…") was masked whole by 5b, a cookie after
    //     it is left to step 6, and of a doubled word ("Bearer Bearer …") every
    //     word stays and the token goes.
    RE bearer{compile(QStringLiteral(R"re(\b((?:Bearer(?:\s+|(?:%20|\+)+))++)(?!)re") + kFieldNames +
                      QStringLiteral(R"re(\s*%3D))re") +
                      valueCharacter(QStringLiteral("[A-Za-z0-9._~+/-]")) +
                      QStringLiteral("++=*"))};
    // 6. Site cookies of the comment sources.
    RE cookie{QStringLiteral(R"re(_m_h5_tk(_enc)?\s*[=:]\s*[^\s,;&"]+)re"), kOptions};

    // The query names of step 3, for the test that skips its last scan.
    std::vector<QByteArray> queryNames;

    Patterns() {
        for (const QString& name : kQueryNames)
            queryNames.push_back(name.toLatin1());
        for (RE* re : {&userInfo, &encodedUserInfo, &url, &quotedHost, &query, &encodedQuery,
                       &jsonMember, &escapedJsonMember, &encodedJsonMember, &header, &encodedHeader,
                       &bearer, &tokenField, &encodedTokenField, &cookie})
            re->optimize();
    }
};

const Patterns& patterns() {
    // Never destroyed: lines logged while static objects are torn down at exit are masked too.
    static const Patterns* p = new Patterns;
    return *p;
}

// Replaces every match of `re` by what `replace` makes of it (no pattern matches an
// empty text, so each scan goes on where the last match ended). After a match,
// `mayMatchFrom(text, at)` is false only where no match can start at `at` or later: the
// scan that would find nothing, the last of most steps, is skipped then.
template <typename P, typename F>
QString replaceEach(const QString& text, const RE& re, RE::MatchOptions options, P&& mayMatchFrom,
                    F&& replace) {
    auto m = re.match(text, 0, RE::NormalMatch, options);
    if (!m.hasMatch())
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype last = 0;
    for (;;) {
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += replace(m);
        last = m.capturedEnd();
        if (!mayMatchFrom(text, last))
            break;
        m = re.match(text, last, RE::NormalMatch, options);
        if (!m.hasMatch())
            break;
    }
    out += QStringView(text).mid(last);
    return out;
}

template <typename F>
QString replaceEach(const QString& text, const RE& re, RE::MatchOptions options, F&& replace) {
    return replaceEach(
        text, re, options, [](const QString&, qsizetype) { return true; },
        std::forward<F>(replace));
}

// A character as the patterns compare it with a letter of a name, in any case: ASCII in
// lower case, the Kelvin sign as "k" and the long s as "s"; any other character matches
// no letter of a name.
inline char16_t nameCharacter(char16_t c) {
    if (c < 0x80)
        return char16_t(c - u'A') < 26 ? char16_t(c + 32) : c;
    if (c == 0x212A)
        return u'k';
    if (c == 0x017F)
        return u's';
    return 0xFFFF;
}

// Whether `word` (lower-case ASCII) stands at `at`, in any case.
inline bool wordAt(const char16_t* text, qsizetype size, qsizetype at, const char* word) {
    for (qsizetype k = 0; word[k]; ++k) {
        if (at + k >= size || nameCharacter(text[at + k]) != char16_t(word[k]))
            return false;
    }
    return true;
}

// Step 3 matches only at a "?" or "&" right before a query name.
bool mayHoldQueryFrom(const QString& text, qsizetype from) {
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = from; i < n; ++i) {
        if (p[i] != u'?' && p[i] != u'&')
            continue;
        for (const QByteArray& name : patterns().queryNames) {
            if (wordAt(p, n, i + 1, name.constData()))
                return true;
        }
    }
    return false;
}

// Every field name of step 5b holds one of token, api_key, apikey, passw(or)d and
// secret (access_token and x-emby-token hold "token"), after the match's start.
bool mayHoldFieldFrom(const QString& text, qsizetype from) {
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = from; i < n; ++i) {
        switch (nameCharacter(p[i])) {
            case u't':
                if (wordAt(p, n, i + 1, "oken"))
                    return true;
                break;
            case u'a':
                if (wordAt(p, n, i + 1, "pi_key") || wordAt(p, n, i + 1, "pikey"))
                    return true;
                break;
            case u'p':
                if (wordAt(p, n, i + 1, "assw"))
                    return true;
                break;
            case u's':
                if (wordAt(p, n, i + 1, "ecret"))
                    return true;
                break;
            default:
                break;
        }
    }
    return false;
}

inline bool isAsciiWordCharacter(char16_t c) {
    return (c >= u'0' && c <= u'9') || char16_t((c | 0x20) - u'a') < 26 || c == u'_';
}

// Step 1 without its pattern where the first "://" (at `scheme`) stands in plain ASCII:
// a scheme of ASCII letters, digits or "_" after the start or a character no word holds,
// then an address of ASCII characters. That is the pattern's first match, as no match
// can start before the first "://"'s word. False (the text untouched) where the pattern
// must decide: a character beyond ASCII, or no scheme or address at all.
bool maskAsciiAddress(QString& text, qsizetype scheme) {
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    qsizetype start = scheme;
    while (start > 0 && isAsciiWordCharacter(chars[start - 1]))
        --start;
    if (start == scheme || (start > 0 && chars[start - 1] >= 0x80))
        return false;
    const qsizetype address = scheme + 3;
    qsizetype end = address;
    for (; end < n; ++end) {
        const char16_t c = chars[end];
        if (c >= 0x80)
            return false;
        // What the pattern's address leaves out: white space, "/" and the characters no
        // address holds.
        static constexpr std::array<bool, 128> kEnds = [] {
            std::array<bool, 128> t{};
            for (char e : {'\t', '\n', '\v', '\f', '\r', ' ', '/', '"', '\'', '{', '}', '<', '>',
                           '\\', '^', '`', '|', ',', ';'})
                t[size_t(e)] = true;
            return t;
        }();
        if (kEnds[c])
            break;
    }
    if (end == address)
        return false;
    text.replace(address, end - address, QStringLiteral("[server]"));
    return true;
}

// The cheap tests that let a step skip its pattern scan, all taken in one pass over
// the input. Every step's pattern needs the character its test looks for, and no step
// inserts one that a later step's test looks for unless that test has passed already,
// so the input's answers stand for the text each step sees.
struct Hints {
    // The characters a step's test looks for, one bit each, looked up per ASCII character.
    enum : quint8 {
        kAt = 1,
        kPercent = 2,
        kQuote = 4,
        kApostrophe = 8,
        kEquals = 16,
        kColon = 32,
        kBackslash = 64,
    };
    static constexpr std::array<quint8, 128> kCharFlags = [] {
        std::array<quint8, 128> t{};
        t['@'] = kAt;
        t['%'] = kPercent;
        t['"'] = kQuote;
        t['\''] = kApostrophe;
        t['='] = kEquals;
        t[':'] = kColon;
        t['\\'] = kBackslash;
        return t;
    }();

    // The words are compared as the patterns match the names, in any case (the Kelvin
    // sign for a "k" and the long s for an "s" included, see nameCharacter): a full
    // Unicode lower-casing of the line cost more than all the scans together.
    //
    // Every secret name of the steps 3 to 5 holds one of token, auth, api_key, apikey,
    // pw, pass, secret and bearer (header and JSON names alike). Every line holds a ":"
    // in its time stamp, so these words are what keeps the pattern scans off an ordinary
    // line. Percent escapes do not hide them: only the text around a name is encoded.
    explicit Hints(const QString& text) {
        const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
        const qsizetype n = text.size();
        // Whether the letters after in[at] are `rest`.
        const auto follows = [&](qsizetype at, const char* rest) {
            return wordAt(in, n, at + 1, rest);
        };
        quint8 flags = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = in[i];
            if (c < 0x80) {
                if (const quint8 flag = kCharFlags[c]) {
                    flags |= flag;
                    if (flag & kColon) {
                        if (scheme < 0 && i + 2 < n && in[i + 1] == u'/' && in[i + 2] == u'/')
                            scheme = i;
                        // A header's name ends in one of these letters right before its
                        // colon (blanks aside); a time stamp's or an address's colon
                        // does not, so the header scan skips most lines.
                        qsizetype k = i;
                        while (k > 0 && (in[k - 1] == u' ' || in[k - 1] == u'\t'))
                            --k;
                        if (k > 0) {
                            const char16_t last = nameCharacter(in[k - 1]);
                            headerColon = headerColon || last == u'n' || last == u'y' ||
                                          last == u'd' || last == u'w' || last == u't';
                        }
                    }
                    continue;
                }
            } else if (QChar::isSurrogate(c)) {
                if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(in[i + 1]))
                    ++i;
                else
                    validUtf16 = false;
                continue;
            }
            // A letter is tested only against the words it starts, and no word is looked
            // for again once the answer it gives is known.
            switch (nameCharacter(c)) {
                case u't':
                    mayHoldSecret = mayHoldSecret || follows(i, "oken");
                    break;
                case u'a':
                    mayHoldSecret = mayHoldSecret || follows(i, "uth") || follows(i, "pi_key") ||
                                    follows(i, "pikey");
                    break;
                case u'p':
                    mayHoldSecret = mayHoldSecret || follows(i, "w") || follows(i, "ass");
                    break;
                case u's':
                    mayHoldSecret = mayHoldSecret || follows(i, "ecret");
                    break;
                case u'b':
                    if (!bearer && follows(i, "earer"))
                        bearer = mayHoldSecret = true;
                    break;
                case u'_':
                    cookie = cookie || follows(i, "m_h5_tk");
                    break;
                default:
                    break;
            }
        }
        at = flags & kAt;
        percent = flags & kPercent;
        quote = flags & kQuote;
        apostrophe = flags & kApostrophe;
        equals = flags & kEquals;
        backslash = flags & kBackslash;
    }
    Hints(const Hints&) = delete;
    Hints& operator=(const Hints&) = delete;

    bool mayHoldSecret = false;
    qsizetype scheme = -1;   // where the first "://" stands
    bool validUtf16 = true;  // no surrogate without its other half
    bool at = false, percent = false, quote = false, apostrophe = false, equals = false,
         headerColon = false, backslash = false;
    bool bearer = false;  // "bearer" stands in the text
    bool cookie = false;  // "_m_h5_tk" stands in the text
};

// The text with "?" for every surrogate that lacks its other half.
QString withLoneSurrogatesReplaced(const QString& text) {
    QString out = text;
    char16_t* p = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0, n = out.size(); i < n; ++i) {
        if (!QChar::isSurrogate(p[i]))
            continue;
        if (QChar::isHighSurrogate(p[i]) && i + 1 < n && QChar::isLowSurrogate(p[i + 1]))
            ++i;
        else
            p[i] = u'?';
    }
    return out;
}

// 6. Comment-site cookies: the name as written, then "=******".
QString maskCookies(const QString& text, RE::MatchOptions options) {
    return replaceEach(text, patterns().cookie, options,
                       [](const QRegularExpressionMatch& m) -> QString {
                           const qsizetype nameLength = m.capturedLength(1) > 0 ? 12 : 8;
                           return m.captured(0).left(nameLength) + QStringLiteral("=******");
                       });
}

}  // namespace

QString SanitizingOutput::sanitize(const QString& input) {
    const Patterns& p = patterns();
    const Hints hints(input);
    // PCRE2 scans no text that holds a surrogate without its other half, which would leave
    // every secret of the line as it stands: such a surrogate becomes "?", the byte the
    // file and the console write for it anyway.
    QString text = hints.validUtf16 ? input : withLoneSurrogatesReplaced(input);
    const auto maskAfterGroup = [](const QString& mask) {
        return [mask](const QRegularExpressionMatch& m) -> QString { return m.captured(1) + mask; };
    };
    const auto keepGroup = [](const QRegularExpressionMatch& m) -> QString {
        return m.captured(1);
    };
    const bool hasPercent = hints.percent;
    // The text is sound UTF-16 now and the steps keep it so, as they cut and insert at
    // whole characters only: PCRE2 need not check it again before every scan.
    const RE::MatchOptions options = RE::DontCheckSubjectStringMatchOption;

    // 0. Every address loses its user name and password, not only the first.
    const bool userInfo = hints.at || (hasPercent && input.contains(QLatin1String("%40")));
    if (userInfo) {
        text = replaceEach(text, p.userInfo, options, keepGroup);
        if (hasPercent)
            text = replaceEach(text, p.encodedUserInfo, options, keepGroup);
    }

    // 1. Only the first URL's address becomes [server]; port and user information go too.
    // The scan starts at the word before the first "://" (or earlier, for a letter
    // beyond ASCII): no match can start before it, and the time stamp and tags go unread.
    // Unless step 0 cut the text, the first "://" stands where it stood in the input.
    const qsizetype scheme = userInfo ? text.indexOf(QLatin1String("://")) : hints.scheme;
    if (scheme >= 0 && !maskAsciiAddress(text, scheme)) {
        const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
        qsizetype from = scheme;
        while (from > 0 && (chars[from - 1] >= 0x80 || isAsciiWordCharacter(chars[from - 1])))
            --from;
        const auto m = p.url.match(text, from, RE::NormalMatch, options);
        if (m.hasMatch())
            text.replace(m.capturedStart(), m.capturedLength(),
                         m.captured(1) + QStringLiteral("[server]"));
    }

    const bool hasQuote = hints.quote;
    // 2. Quoted host names, always written back in single quotes.
    if (hasQuote || hints.apostrophe) {
        text = replaceEach(
            text, p.quotedHost, options,
            [](const QRegularExpressionMatch&) -> QString { return QStringLiteral("'[server]'"); });
    }

    if (!hints.mayHoldSecret) {
        if (hints.cookie)
            return maskCookies(text, options);
        return text;
    }

    const bool hasEquals = hints.equals;
    // 3. Query values: the name, "=" and the spaces around it stay.
    if (hasEquals)
        text = replaceEach(text, p.query, options, mayHoldQueryFrom, maskAfterGroup(kMask));
    if (hasPercent)
        text = replaceEach(text, p.encodedQuery, options, maskAfterGroup(kMask));

    // 4. JSON members: the text up to the colon, one space, "******" in quotes. A comma
    //    stands for the colon too, as in a header pair printed ("X-Emby-Token", "…").
    if (hasQuote) {
        text =
            replaceEach(text, p.jsonMember, options, maskAfterGroup(QStringLiteral(" \"******\"")));
        if (hints.backslash && text.contains(QLatin1String("\\\"")))
            text = replaceEach(text, p.escapedJsonMember, options,
                               maskAfterGroup(QStringLiteral(" \\\"******\\\"")));
    }
    if (hasPercent)
        text = replaceEach(text, p.encodedJsonMember, options,
                           maskAfterGroup(QStringLiteral("%22******%22")));

    // 5. Headers keep their name as written; the whole value goes.
    if (hints.headerColon)
        text = replaceEach(text, p.header, options, maskAfterGroup(QStringLiteral(": ******")));
    if (hasPercent)
        text = replaceEach(text, p.encodedHeader, options, maskAfterGroup(kMask));

    // 5b. Token="…" fields and bare api_key=… values; quotes around the value stay.
    if (hasEquals) {
        text = replaceEach(text, p.tokenField, options, mayHoldFieldFrom,
                           [](const QRegularExpressionMatch& m) -> QString {
                               const QStringView value = m.capturedView(3);
                               const QLatin1String masked =
                                   value.startsWith(u'\\')  ? QLatin1String(R"re(\"******\")re")
                                   : value.startsWith(u'"') ? QLatin1String(R"re("******")re")
                                                            : QLatin1String("******");
                               return m.captured(1) + m.captured(2) + masked;
                           });
    }
    if (hasPercent) {
        text = replaceEach(
            text, p.encodedTokenField, options, [](const QRegularExpressionMatch& m) -> QString {
                const QStringView value = m.capturedView(3);
                const QLatin1String masked =
                    value.startsWith(QLatin1String("%22")) ? QLatin1String("%22******%22")
                    : value.startsWith(u'"')               ? QLatin1String(R"re("******")re")
                                                           : QLatin1String("******");
                return m.captured(1) + m.captured(2) + masked;
            });
    }

    // 5a. Bearer tokens, after the fields: the word after "Bearer" may be one.
    if (hints.bearer) {
        // "Bearer" and the separator stay as written (" ", "%20", "+").
        text = replaceEach(text, p.bearer, options, maskAfterGroup(kMask));
    }

    if (hints.cookie)
        return maskCookies(text, options);
    return text;
}

void SanitizingOutput::output(const OutputEvent& event) {
    OutputEvent masked{event.level, {}};
    masked.lines.reserve(event.lines.size());
    for (const QString& line : event.lines)
        masked.lines.append(sanitize(line));
    _inner->output(masked);
}
