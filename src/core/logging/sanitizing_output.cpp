#include "core/logging/sanitizing_output.h"

#include <QRegularExpression>

namespace {

using RE = QRegularExpression;

constexpr auto kOptions = RE::CaseInsensitiveOption | RE::UseUnicodePropertiesOption;
const QString kMask = QStringLiteral("******");

// Compiled once per process, on first use.
struct Patterns {
    // 1. The address of the first URL.
    RE url{QStringLiteral(R"re((\w+://)([^/\s]+))re"), kOptions};
    // 2. Quoted host names of three or more labels.
    RE quotedHost{
        QStringLiteral(
            R"re(['"]([a-zA-Z0-9]([a-zA-Z0-9-]*[a-zA-Z0-9])?(\.[a-zA-Z0-9]([a-zA-Z0-9-]*[a-zA-Z0-9])+){2,})['"])re"),
        kOptions};
    // 3. Query parameters: the Part's seven names plus pw and X-Emby-Token, in one scan
    //    (the values of different names never overlap, so one scan equals seven).
    RE query{
        QStringLiteral(
            R"re(([?&](?:api_key|token|access_token|refresh_token|password|secret|passwd|pw|x-emby-token)\s*=\s*)[^&\s]+)re"),
        kOptions};
    // 4. JSON members with a text value. Besides the Part's names: AccessToken, Pw and
    //    the header names, so a header map printed as JSON (or a header pair printed
    //    as ("Name", "value")) is masked too. The value
    //    pattern steps over escaped quotes so that no tail of the value leaks.
    RE jsonMember{
        QStringLiteral(
            R"re(("(?:api_key|apikey|token|access_token|accesstoken|refresh_token|refreshtoken|password|secret|passwd|pwd|pw|x-emby-token|x-emby-authorization|authorization)"\s*[:=]|"(?:x-emby-token|x-emby-authorization|authorization)"\s*,)\s*"(?:[^"\\]|\\.)*")re"),
        kOptions};
    // 5. Authorisation headers: the whole value, to the end of the line.
    RE header{
        QStringLiteral(R"re((X-Emby-Token|Authorization|X-Emby-Authorization)\s*:\s*[^\r\n]*)re"),
        kOptions};
    // 5a. Bearer tokens wherever they stand.
    RE bearer{QStringLiteral(R"re(\bBearer\s+[A-Za-z0-9._~+/-]+=*)re"), kOptions};
    // 5b. Token fields written with "=", as inside X-Emby-Authorization
    //     (Token="…"), and bare api_key=… outside a query.
    RE tokenField{
        QStringLiteral(
            R"re(\b((?:access_?|refresh_?|x-emby-)?token|api_?key)(\s*=\s*)(\\?"(?:[^"\\]|\\[^"])*\\?"|[^\s,;&"]+))re"),
        kOptions};
    // 6. Site cookies of the comment sources.
    RE cookie{QStringLiteral(R"re(_m_h5_tk(_enc)?\s*[=:]\s*[^\s,;&"]+)re"), kOptions};

    Patterns() {
        for (RE* re :
             {&url, &quotedHost, &query, &jsonMember, &header, &bearer, &tokenField, &cookie})
            re->optimize();
    }
};

const Patterns& patterns() {
    static const Patterns p;
    return p;
}

// Replaces every match of `re` by what `replace` makes of it.
template <typename F>
QString replaceEach(const QString& text, const RE& re, F&& replace) {
    auto it = re.globalMatch(text);
    if (!it.hasNext())
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype last = 0;
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += replace(m);
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

// The cheap tests that let a step skip its pattern scan. They look at the input
// in lower case, computed once: no step inserts a word that a later step looks for.
struct Hints {
    explicit Hints(const QString& text) : lower(text.toLower()) {}
    bool has(QLatin1String word) const { return lower.contains(word); }
    QString lower;
};

}  // namespace

QString SanitizingOutput::sanitize(const QString& input) {
    const Patterns& p = patterns();
    QString text = input;
    const Hints hints(input);

    // 1. Only the first URL's address becomes [server]; port and user information go too.
    if (text.contains(QLatin1String("://"))) {
        const auto m = p.url.match(text);
        if (m.hasMatch())
            text.replace(m.capturedStart(), m.capturedLength(),
                         m.captured(1) + QStringLiteral("[server]"));
    }

    const bool hasQuote = text.contains(QLatin1Char('"'));
    // 2. Quoted host names, always written back in single quotes.
    if (hasQuote || text.contains(QLatin1Char('\''))) {
        text = replaceEach(text, p.quotedHost, [](const QRegularExpressionMatch&) -> QString {
            return QStringLiteral("'[server]'");
        });
    }

    const bool hasEquals = text.contains(QLatin1Char('='));
    // 3. Query values: the name, "=" and the spaces around it stay.
    if (hasEquals) {
        text = replaceEach(text, p.query, [](const QRegularExpressionMatch& m) -> QString {
            return m.captured(1) + kMask;
        });
    }

    // 4. JSON members: the text up to the colon, one space, "******" in quotes. A comma
    //    stands for the colon too, as in a header pair printed ("X-Emby-Token", "…").
    if (hasQuote) {
        text = replaceEach(text, p.jsonMember, [](const QRegularExpressionMatch& m) -> QString {
            return m.captured(1) + QStringLiteral(" \"******\"");
        });
    }

    // 5. Authorisation headers keep their name as written; the whole value goes.
    if (hints.has(QLatin1String("authorization")) || hints.has(QLatin1String("x-emby-token"))) {
        text = replaceEach(text, p.header, [](const QRegularExpressionMatch& m) -> QString {
            return m.captured(1) + QStringLiteral(": ******");
        });
    }

    // 5a. Bearer tokens.
    if (hints.has(QLatin1String("bearer"))) {
        text = replaceEach(text, p.bearer, [](const QRegularExpressionMatch&) -> QString {
            return QStringLiteral("Bearer ******");
        });
    }

    // 5b. Token="…" fields and bare api_key=… values; quotes around the value stay.
    if (hasEquals) {
        text = replaceEach(text, p.tokenField, [](const QRegularExpressionMatch& m) -> QString {
            const QStringView value = m.capturedView(3);
            const QLatin1String masked = value.startsWith(u'\\')
                                             ? QLatin1String(R"re(\"******\")re")
                                         : value.startsWith(u'"') ? QLatin1String(R"re("******")re")
                                                                  : QLatin1String("******");
            return m.captured(1) + m.captured(2) + masked;
        });
    }

    // 6. Comment-site cookies: the name as written, then "=******".
    if (hints.has(QLatin1String("_m_h5_tk"))) {
        text = replaceEach(text, p.cookie, [](const QRegularExpressionMatch& m) -> QString {
            const qsizetype nameLength = m.capturedLength(1) > 0 ? 12 : 8;
            return m.captured(0).left(nameLength) + QStringLiteral("=******");
        });
    }
    return text;
}

void SanitizingOutput::output(const OutputEvent& event) {
    OutputEvent masked{event.level, {}};
    masked.lines.reserve(event.lines.size());
    for (const QString& line : event.lines)
        masked.lines.append(sanitize(line));
    _inner->output(masked);
}
