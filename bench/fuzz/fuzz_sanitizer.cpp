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
    "{\"password\":\"%s",
    "{\"AccessToken\":\"%s...",
    "std::pair(\"X-Emby-Token\",\"%s\")",
    "{\"body\":\"{\\\"Pw\\\":\\\"%s\\\"}\"}",
    "{\"body\":\"{\\\"Pw\\\":\\\"%s",
    "d=%7B%22Pw%22%3A%22%s%22%7D",
    "d=%7B%22AccessToken%22%3A%22%s",
    "next=%2Fweb%3Fapi_key%3D%s%26x%3D1",
    "auth=MediaBrowser%20Token%3D%22%s%22",
    "auth=MediaBrowser%20Token%3D%22%s",
    "h=X-Emby-Token%3A%20%s%0D%0A",
    "h=Authorization%3A%20Bearer%20%s",
    "open http://user:%s@h.example.com:8096/web",
    "https://h.example.com:8096,{\"Pw\":\"%s\"}",
    "a http://x/ b http://h.example.com:8096,{\"Pw\":\"%s\"}",
    "Cookie: _m_h5_tk=%s; _m_h5_tk_enc=%s",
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
        const QString form = QString::fromLatin1(kForms[below(std::size(kForms))]);
        static const char kChars[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        QString secret = QStringLiteral("Zq");
        const size_t length = below(16) == 0 ? 20'000 + below(30'000) : 10 + below(30);
        for (size_t i = 0; i < length; ++i)
            secret += QLatin1Char(kChars[below(sizeof kChars - 1)]);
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
        QString withSecret = form;
        withSecret.replace(QStringLiteral("%s"), secret);
        const QString line = before + separator + withSecret + separator + after;
        const QString masked = SanitizingOutput::sanitize(line);
        // Neither the secret nor a piece of it that the rest of the line lacks.
        const QString context = before + separator + form + separator + after;
        for (qsizetype at = 0; at + 8 <= secret.size(); at += 4) {
            const QStringView piece = QStringView(secret).mid(at, 8);
            if (masked.contains(piece) && !context.contains(piece))
                throw Finding("a secret leaked from the form \"" + form.toStdString() +
                              "\": " + masked.left(2000).toStdString());
        }
    };
    return t;
}

}  // namespace fuzz
