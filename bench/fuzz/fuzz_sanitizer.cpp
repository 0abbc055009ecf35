#include <QString>
#include <functional>
#include <random>

#include "core/logging/sanitizing_output.h"
#include "fuzz_driver.h"

// The sanitiser: a secret written in any of its forms, in a line of anything,
// never reaches the output, not whole and not in part.
namespace fuzz {

namespace {

// Where "%s" stands the secret goes; every form a log line may carry one in.
const char* const kForms[] = {
    "Bearer %s",
    "bearer\t%s",
    "Authorization: Bearer %s",
    "authorization:%s",
    "X-Emby-Token: %s",
    "X-Emby-Authorization: MediaBrowser Client=\"Zirv\", Token=\"%s\"",
    "MediaBrowser Client=\"Zirv\", Token=\"%s\", Version=\"1\"",
    "Token=%s",
    "token = \"%s\"",
    "refresh_token = %s",
    "access_token=%s",
    "password = %s",
    "api_key=%s",
    "Bearer token=%s",
    "Bearer api_key=%s",
    "Bearer Token=\"%s\"",
    "Bearer refresh_token = %s",
    "GET /emby/Items?api_key=%s&Limit=5",
    "GET /emby/Items?Limit=5&X-Emby-Token=%s",
    "GET /x?api_key= X-Emby-Token: %s",
    "GET /x?api_key= Bearer %s",
    "{\"AccessToken\":\"%s\"}",
    "{\"Pw\" : \"%s\", \"n\": 1}",
    "std::pair(\"X-Emby-Token\",\"%s\")",
    "{\"body\":\"{\\\"Pw\\\":\\\"%s\\\"}\"}",
    "d=%7B%22Pw%22%3A%22%s%22%7D",
    "next=%2Fweb%3Fapi_key%3D%s%26x%3D1",
    "auth=MediaBrowser%20Token%3D%22%s%22",
    "h=X-Emby-Token%3A%20%s%0D%0A",
    "h=Authorization%3A%20Bearer%20%s",
    "open http://user:%s@h.example.com:8096/web",
    "https://h.example.com:8096,{\"Pw\":\"%s\"}",
    "a http://x/ b http://h.example.com:8096,{\"Pw\":\"%s\"}",
    "Cookie: _m_h5_tk=%s; _m_h5_tk_enc=%s",
    "_m_h5_tk = %s",
    "Bearer Bearer %s",
    "h=Bearer%20Bearer%20%s",
    "GET /x?api_key= {\"Pw\": \"%s\"}",
    "GET /x?Token= (\"X-Emby-Token\", \"%s\")",
};

// Forms cut short: a quote is left open to the end of the line, so anything after
// one is inside its value. They stand last.
const char* const kCutShortForms[] = {
    "{\"password\":\"%s",
    "{\"AccessToken\":\"%s...",
    "{\"body\":\"{\\\"Pw\\\":\\\"%s",
    "d=%7B%22AccessToken%22%3A%22%s",
    "auth=MediaBrowser%20Token%3D%22%s",
};

// Texts that ask for a value and hold no secret: an empty query or field, a
// scheme word. Put before a form, they must not take any of it.
const char* const kLeadIns[] = {
    "GET /x?api_key=", "?Token=",  "p?password=", "&access_token =", "AccessToken=",
    "token =",         "api_key=", "Bearer",      "bearer\t",        "Token=\"\"",
};

}  // namespace

Target sanitizerTarget() {
    Target t;
    t.name = "sanitizer";
    t.seeds = {"", "2025-03-04 09:05:07.042 [info ] [UI] 首页加载完成",
               "GET https://emby.example.com:8920/emby/Items?Limit=5 {\"Name\":\"x\"}",
               "设置: layout_mode=tv \"quoted\" 'host.example.org' %22x%22"};
    t.dictionary = {"\"",        "\\", "\\\"", "'", "%22", "%3A", "%3D",    "%20",   "%",
                    "?",         "&",  "=",    ":", "://", "@",   "Bearer", "Token", "api_key",
                    "\"Pw\":\"", "\n", "\r",   "{", "}",   ",",   "\xff",   "中"};
    t.maxSize = 64 * 1024;
    t.run = [](const std::string& input) {
        // The form, the secret and the layout follow from the input itself.
        std::seed_seq seq(input.begin(), input.end());
        std::mt19937_64 random(seq);
        const auto below = [&random](size_t n) { return size_t(random() % n); };
        // Two forms side by side, each with a secret of its own; the first may be a
        // lead-in that holds none, the second may be cut short.
        const auto pick = [&below]() -> QString {
            if (below(3) == 0)
                return QString::fromLatin1(kLeadIns[below(std::size(kLeadIns))]);
            return QString::fromLatin1(kForms[below(std::size(kForms))]);
        };
        const QString first = pick();
        const size_t secondIndex = below(std::size(kForms) + std::size(kCutShortForms));
        const QString second = QString::fromLatin1(
            secondIndex < std::size(kForms) ? kForms[secondIndex]
                                            : kCutShortForms[secondIndex - std::size(kForms)]);
        static const char* const kBetween[] = {" ", "  ", "\t", " , "};
        const QString between = QString::fromLatin1(kBetween[below(std::size(kBetween))]);
        const QString form = first + between + second;
        static const char kChars[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        const auto makeSecret = [&below]() {
            QString secret = QStringLiteral("Zq");
            const size_t length = below(16) == 0 ? 20'000 + below(30'000) : 10 + below(30);
            for (size_t i = 0; i < length; ++i)
                secret += QLatin1Char(kChars[below(sizeof kChars - 1)]);
            return secret;
        };
        const QString secrets[] = {makeSecret(), makeSecret()};
        const size_t cut = below(input.size() + 1);
        QString before = QString::fromUtf8(input.data(), qsizetype(cut));
        QString after = QString::fromUtf8(input.data() + cut, qsizetype(input.size() - cut));
        // The form on a line of its own, or in the middle of a line whose other
        // text holds nothing that would open or quote it.
        QString separator = QStringLiteral("\n");
        if (below(2) == 0) {
            separator = QStringLiteral(" ");
            for (QString* side : {&before, &after}) {
                for (QChar& c : *side) {
                    if (QStringLiteral("\"\\%=?&:'\r\n").contains(c) ||
                        c.category() == QChar::Other_Control)
                        c = QLatin1Char('.');
                }
            }
        }
        // Each form's "%s" gets its own secret.
        QString withSecret = first;
        withSecret.replace(QStringLiteral("%s"), secrets[0]);
        QString secondWithSecret = second;
        secondWithSecret.replace(QStringLiteral("%s"), secrets[1]);
        withSecret += between + secondWithSecret;
        const QString line = before + separator + withSecret + separator + after;
        const QString masked = SanitizingOutput::sanitize(line);
        // Neither secret nor a piece of one that the rest of the line lacks.
        const QString context = before + separator + form + separator + after;
        for (const QString& secret : secrets) {
            if (!withSecret.contains(secret))
                continue;
            for (qsizetype at = 0; at + 8 <= secret.size(); at += 4) {
                const QStringView piece = QStringView(secret).mid(at, 8);
                if (masked.contains(piece) && !context.contains(piece))
                    throw Finding("a secret leaked from the forms \"" + form.toStdString() +
                                  "\": " + masked.left(2000).toStdString());
            }
        }
    };
    return t;
}

}  // namespace fuzz
