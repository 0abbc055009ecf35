#include <QTest>

#include "core/logging/sanitizing_output.h"
#include "support/test_main.h"

// The sanitiser's table: its six masking steps, and the stricter masking
// for authorisation headers, Token fields, AccessToken/Pw members and Bearer tokens.
class TestSanitizingOutput : public QObject {
    Q_OBJECT

    class Collect : public LogOutput {
    public:
        void output(const OutputEvent& event) override { events.append(event); }
        QList<OutputEvent> events;
    };

private Q_SLOTS:
    void sanitize_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");

        // 1. The first URL's address.
        QTest::newRow("url with port, path and query")
            << "GET https://emby.example.com:8920/emby/Items?api_key=abc123&Limit=5 done"
            << "GET https://[server]/emby/Items?api_key=******&Limit=5 done";
        QTest::newRow("only the first url")
            << "from http://a.example.com/x to http://b.example.com/y"
            << "from http://[server]/x to http://b.example.com/y";
        QTest::newRow("user information goes with the host")
            << "open http://user:secret@10.0.0.5:8096/web"
            << "open http://[server]/web";
        QTest::newRow("url without a path") << "ping https://emby.local:8096 ok"
                                            << "ping https://[server] ok";
        QTest::newRow("websocket address")
            << "ws://192.168.1.20:8096/embywebsocket?api_key=tok&deviceId=d1"
            << "ws://[server]/embywebsocket?api_key=******&deviceId=d1";
        QTest::newRow("a scheme after letters beyond ASCII") << "见é中https://h.example.com/x"
                                                             << "见é中https://[server]/x";
        QTest::newRow("an address with letters beyond ASCII")
            << "GET https://ホスト.example.com:8096/x"
            << "GET https://[server]/x";
        QTest::newRow("no address after the first scheme") << "a https:// b http://h.example.com/x"
                                                           << "a https:// b http://[server]/x";
        QTest::newRow("no scheme before the first colon and slashes")
            << "a ://h.example.com b http://g.example.com/x"
            << "a ://h.example.com b http://[server]/x";
        QTest::newRow("a vertical tab ends the address") << "http://h.example.com\vx"
                                                         << "http://[server]\vx";
        QTest::newRow("qt image failure")
            << "QML Image: Cannot open: "
               "https://emby.local:8096/emby/Items/9/Images/Primary?maxWidth=300&api_key=0f9a"
            << "QML Image: Cannot open: "
               "https://[server]/emby/Items/9/Images/Primary?maxWidth=300&api_key=******";

        // 2. Quoted host names of three or more labels.
        QTest::newRow("single-quoted host") << "lookup 'media.example.org' failed"
                                            << "lookup '[server]' failed";
        QTest::newRow("double-quoted host") << "lookup \"media.example.org\" failed"
                                            << "lookup '[server]' failed";
        QTest::newRow("four labels") << "host 'a.b1.example.org'"
                                     << "host '[server]'";
        QTest::newRow("one-letter second label") << "host 'media.x.org'"
                                                 << "host 'media.x.org'";
        QTest::newRow("one-letter third label") << "host 'media.example.x'"
                                                << "host 'media.example.x'";
        QTest::newRow("two labels stay") << "host 'example.org'"
                                         << "host 'example.org'";

        // 3. Query parameters.
        QTest::newRow("all query names")
            << "q?token=a&access_token=b&refresh_token=c&password=d&secret=e&passwd=f&x=1"
            << "q?token=******&access_token=******&refresh_token=******&password=******&secret=****"
               "**&passwd=******&x=1";
        QTest::newRow("three secrets in a row") << "p?api_key=a&pw=b&pwd=c"
                                                << "p?api_key=******&pw=******&pwd=******";
        QTest::newRow("spaces around equals") << "path?api_key = abc def"
                                              << "path?api_key = ****** def";
        QTest::newRow("upper-case name") << "path?API_KEY=abc&b=2"
                                         << "path?API_KEY=******&b=2";
        QTest::newRow("x-emby-token in a query") << "p?X-Emby-Token=abc&b=2"
                                                 << "p?X-Emby-Token=******&b=2";
        QTest::newRow("plain settings line") << "设置: layout_mode=tv"
                                             << "设置: layout_mode=tv";

        // 4. JSON members with text values.
        QTest::newRow("password in upper case")
            << "{\"Username\":\"bob\",\"PASSWORD\":\"hunter2\"}"
            << "{\"Username\":\"bob\",\"PASSWORD\": \"******\"}";
        QTest::newRow("space before the colon") << "{\"password\" : \"hunter2\"}"
                                                << "{\"password\" : \"******\"}";
        QTest::newRow("AccessToken member")
            << "{\"AccessToken\":\"abc\",\"User\":{\"Name\":\"x\"}}"
            << "{\"AccessToken\": \"******\",\"User\":{\"Name\":\"x\"}}";
        QTest::newRow("Pw member") << "{\"Username\":\"bob\",\"Pw\":\"hunter2\"}"
                                   << "{\"Username\":\"bob\",\"Pw\": \"******\"}";
        QTest::newRow("escaped quote in the value") << "{\"Pw\":\"a\\\"b, c\",\"n\":1}"
                                                    << "{\"Pw\": \"******\",\"n\":1}";
        QTest::newRow("other members stay") << "{\"Name\":\"token\",\"Id\":\"5\"}"
                                            << "{\"Name\":\"token\",\"Id\":\"5\"}";
        QTest::newRow("header map as json")
            << "{\"X-Emby-Authorization\": \"MediaBrowser Client=\\\"Zirv\\\", "
               "Token=\\\"abc\\\"\", \"Accept\": \"x\"}"
            << "{\"X-Emby-Authorization\": \"******\", \"Accept\": \"x\"}";
        QTest::newRow("header pair printed by qt") << "std::pair(\"X-Emby-Token\",\"abc123\")"
                                                   << "std::pair(\"X-Emby-Token\", \"******\")";

        // 5. Authorisation headers: the whole value.
        QTest::newRow("lower-case authorization with a scheme")
            << "authorization: Bearer abc.def rest of it"
            << "authorization: ******";
        QTest::newRow("x-emby-authorization with spaces and commas")
            << "X-Emby-Authorization: MediaBrowser Client=\"Zirv\", Device=\"PC\", "
               "DeviceId=\"d1\", Version=\"0.1.0\", Token=\"secret-token\""
            << "X-Emby-Authorization: ******";
        QTest::newRow("x-emby-token header") << "X-Emby-Token: abc123"
                                             << "X-Emby-Token: ******";
        QTest::newRow("to the end of the line only") << "Authorization: abc\nnext line"
                                                     << "Authorization: ******\nnext line";
        QTest::newRow("blanks before the colon of an upper-case header")
            << "09:05:07 PASSWORD \t: hunter2"
            << "09:05:07 PASSWORD: ******";
        QTest::newRow("a Kelvin sign for the k of a name")
            << QStringLiteral("p?to\u212Aen=abc&b=2") << QStringLiteral("p?to\u212Aen=******&b=2");
        QTest::newRow("a long s for an s of a name, in a query")
            << QStringLiteral("p?pa\u017Fsword=abc&b=2")
            << QStringLiteral("p?pa\u017Fsword=******&b=2");
        QTest::newRow("a long s for an s of a name, as a field")
            << QStringLiteral("sent \u017Fecret=abc then")
            << QStringLiteral("sent \u017Fecret=****** then");
        QTest::newRow("a long s for an s of a name, as a header")
            << QStringLiteral("09:05:07 \u017Fecret: abc")
            << QStringLiteral("09:05:07 \u017Fecret: ******");
        QTest::newRow("a later secret in a query, its k a Kelvin sign")
            << QStringLiteral("p?api_key=abc&Limit=5&to\u212Aen=def&x=1")
            << QStringLiteral("p?api_key=******&Limit=5&to\u212Aen=******&x=1");
        QTest::newRow("a later field, its s a long s")
            << QStringLiteral("Token=\"abc\", Version=1, \u017Fecret=def")
            << QStringLiteral("Token=\"******\", Version=1, \u017Fecret=******");
        QTest::newRow("token field without its header")
            << "header MediaBrowser Client=\"Zirv\", Token=\"abc-123\", Version=\"1\""
            << "header MediaBrowser Client=\"Zirv\", Token=\"******\", Version=\"1\"";
        QTest::newRow("unquoted token field") << "Token=abc123, Version=1"
                                              << "Token=******, Version=1";
        QTest::newRow("bare api_key outside a query") << "api_key=abc123 sent"
                                                      << "api_key=****** sent";
        QTest::newRow("bearer token") << "sent Bearer eyJhbGciOi.x-y_z== to"
                                      << "sent Bearer ****** to";

        // 6. Comment-site cookies.
        QTest::newRow("both cookies") << "Cookie: _m_h5_tk=abc_123; _m_h5_tk_enc=def456"
                                      << "Cookie: _m_h5_tk=******; _m_h5_tk_enc=******";
        QTest::newRow("cookie name keeps its case") << "set _M_H5_TK: abc"
                                                    << "set _M_H5_TK=******";

        // Every secret name in every form it is written in. A name's value goes in
        // each form; what follows it stays.
        const QStringList names{"api_key",  "token",         "access_token", "refresh_token",
                                "password", "secret",        "passwd",       "pwd",
                                "pw",       "authorization", "X-Emby-Token"};
        for (const QString& name : names) {
            const auto row = [&name](const char* form, const QString& input,
                                     const QString& expected) {
                const QString tag = QString::fromLatin1(form) + QStringLiteral(": ") + name;
                QTest::newRow(qPrintable(tag)) << input << expected;
            };
            row("query, first", "GET /emby/Items?" + name + "=s3cr3t&Limit=5",
                "GET /emby/Items?" + name + "=******&Limit=5");
            row("query, later", "GET /emby/Items?Limit=5&" + name + "=s3cr3t",
                "GET /emby/Items?Limit=5&" + name + "=******");
            row("json member", "body {\"" + name + "\":\"s3cr3t\",\"Limit\":5}",
                "body {\"" + name + "\": \"******\",\"Limit\":5}");
            row("header", name + ": s3cr3t", name + ": ******");
            row("encoded query", "next=%2Fweb%3FLimit%3D5%26" + name + "%3Ds3cr3t%26Fields%3DPath",
                "next=%2Fweb%3FLimit%3D5%26" + name + "%3D******%26Fields%3DPath");
            row("encoded first query", "next=%2Fweb%3F" + name + "%3Ds3cr3t",
                "next=%2Fweb%3F" + name + "%3D******");
            row("encoded json member",
                "d=%7B%22" + name + "%22%3A%22s3cr3t%22%2C%22Limit%22%3A5%7D",
                "d=%7B%22" + name + "%22%3A%22******%22%2C%22Limit%22%3A5%7D");
            row("encoded header", "h=" + name + "%3A%20s3cr3t%0D%0AAccept%3A%20x",
                "h=" + name + "%3A%20******%0D%0AAccept%3A%20x");
        }
        QTest::newRow("encoded AccessToken member, lower-case escapes")
            << "%7b%22AccessToken%22%3a%22abc%2Bdef%22%7d"
            << "%7b%22AccessToken%22%3a%22******%22%7d";
        QTest::newRow("encoded token field inside an encoded header")
            << "X-Emby-Authorization%3A%20MediaBrowser%20Client%3D%22Zirv%22%2C%20Token%3D%22abc%22"
            << "X-Emby-Authorization%3A%20******";
        QTest::newRow("encoded token field on its own")
            << "auth=MediaBrowser%20Client%3D%22Zirv%22%2C%20Token%3D%22abc%22%2C%20Version%3D%221%"
               "22"
            << "auth=MediaBrowser%20Client%3D%22Zirv%22%2C%20Token%3D%22******%22%2C%20Version%3D%"
               "221%22";
        QTest::newRow("escaped json member inside a json text")
            << "{\"body\":\"{\\\"Username\\\":\\\"bob\\\",\\\"Pw\\\":\\\"hunter2\\\"}\"}"
            << "{\"body\":\"{\\\"Username\\\":\\\"bob\\\",\\\"Pw\\\": \\\"******\\\"}\"}";

        // Every address loses its user information, not only the first one.
        QTest::newRow("user information of every url")
            << "from http://a:b@h1.example.com/x to https://u:p@h2.example.com:8096/y?z=1"
            << "from http://[server]/x to https://h2.example.com:8096/y?z=1";
        QTest::newRow("user name without a password")
            << "a http://h/ b ws://bob@h2.example.com:8096/emby/socket"
            << "a http://[server]/ b ws://h2.example.com:8096/emby/socket";
        QTest::newRow("password holding an at sign")
            << "a http://h/ b ftp://me:p@ss@files.example.com/f"
            << "a http://[server]/ b ftp://files.example.com/f";
        QTest::newRow("at sign after the address stays")
            << "a http://h/x?mail=a@b.example.com b http://k.example.com/y?m=c@d.example.org#e@f"
            << "a http://[server]/x?mail=a@b.example.com b "
               "http://k.example.com/y?m=c@d.example.org#e@f";
        QTest::newRow("encoded url loses its user information")
            << "next=https%3A%2F%2Fu%3Ap%40h.example.com%2Fweb%3Fx%3D1"
            << "next=https%3A%2F%2Fh.example.com%2Fweb%3Fx%3D1";

        // Words that only contain a secret name are not secrets.
        QTest::newRow("harmless words stay")
            << "tokenizer: ready; secretary: Bob; passwords_count: 3; my_secret: x; "
               "keypassword: y; GET /x?tokens=5&pwds=2&api_keys=1 {\"tokenType\":\"a\","
               "\"Passwords\":\"b\"} Authorized: yes; authorization failed; pw2=1 "
               "%3Ftokens%3D5 %22Secretary%22%3A%22c%22 secretKey=3"
            << "tokenizer: ready; secretary: Bob; passwords_count: 3; my_secret: x; "
               "keypassword: y; GET /x?tokens=5&pwds=2&api_keys=1 {\"tokenType\":\"a\","
               "\"Passwords\":\"b\"} Authorized: yes; authorization failed; pw2=1 "
               "%3Ftokens%3D5 %22Secretary%22%3A%22c%22 secretKey=3";

        // Forms that once kept their value: each masks the whole value, whatever
        // precedes it and however it is spaced, quoted, encoded or cut.
        QTest::newRow("bearer before a token field") << "sent Bearer token=ZqS3cr3t then"
                                                     << "sent Bearer token=****** then";
        QTest::newRow("bearer before an api_key field") << "sent Bearer api_key=ZqS3cr3t then"
                                                        << "sent Bearer api_key=****** then";
        QTest::newRow("bearer before a quoted Token field") << "sent Bearer Token=\"ZqS3cr3t\" then"
                                                            << "sent Bearer Token=\"******\" then";
        QTest::newRow("bearer before a spaced refresh_token field")
            << "sent Bearer refresh_token = ZqS3cr3t then"
            << "sent Bearer refresh_token = ****** then";
        QTest::newRow("spaced field") << "refresh_token = ZqS3cr3t then"
                                      << "refresh_token = ****** then";
        QTest::newRow("spaced password field") << "password = ZqS3cr3t then"
                                               << "password = ****** then";
        QTest::newRow("bearer field inside a header text")
            << "headers Authorization=Bearer access_token=ZqS3cr3t, Accept=x"
            << "headers Authorization=Bearer access_token=******, Accept=x";
        QTest::newRow("bearer field inside a json header map")
            << "{\"Authorization\":\"Bearer access_token=ZqS3cr3t\",\"Accept\":\"x\"}"
            << "{\"Authorization\": \"******\",\"Accept\":\"x\"}";
        QTest::newRow("encoded bearer") << "h=Bearer%20ZqS3cr3t%2Cx"
                                        << "h=Bearer%20******%2Cx";
        QTest::newRow("encoded token field cut short")
            << "auth=MediaBrowser%20Token%3D%22ZqS3cr3t"
            << "auth=MediaBrowser%20Token%3D%22******%22";
        QTest::newRow("encoded token field, plain quotes")
            << "auth=MediaBrowser%20token%3d\"ZqS3cr3t\" next"
            << "auth=MediaBrowser%20token%3d\"******\" next";
        QTest::newRow("encoded token field, spaced")
            << "auth=MediaBrowser%20Token%20%3D%20%22ZqS3cr3t%22"
            << "auth=MediaBrowser%20Token%20%3D%20%22******%22";
        QTest::newRow("secret after an empty api_key") << "GET /x?api_key= X-Emby-Token: ZqS3cr3t"
                                                       << "GET /x?api_key= X-Emby-Token: ******";
        QTest::newRow("bearer after an empty api_key") << "GET /x?api_key= Bearer ZqS3cr3t"
                                                       << "GET /x?api_key= Bearer ******";
        QTest::newRow("field after an empty api_key") << "GET /x?api_key= token=ZqS3cr3t"
                                                      << "GET /x?api_key= token=******";
        QTest::newRow("json member after an empty api_key")
            << "GET /x?api_key= {\"Pw\": \"ZqS3cr3t\"}"
            << "GET /x?api_key= {\"Pw\": \"******\"}";
        QTest::newRow("AccessToken member after an empty api_key")
            << "GET /x?api_key= {\"AccessToken\": \"ZqS3cr3t\"}"
            << "GET /x?api_key= {\"AccessToken\": \"******\"}";
        QTest::newRow("password member after an empty password")
            << "p?password= {\"password\":\"ZqS3cr3t\"}"
            << "p?password= {\"password\": \"******\"}";
        QTest::newRow("json member right after a query value")
            << "GET /x?api_key=ZqS3cr3t{\"Pw\": \"ZqS3cr3t\"}"
            << "GET /x?api_key=******{\"Pw\": \"******\"}";
        QTest::newRow("header pair after an empty Token")
            << "GET /x?Token= (\"X-Emby-Token\", \"ZqS3cr3t\")"
            << "GET /x?Token= (\"X-Emby-Token\", \"******\")";
        QTest::newRow("escaped json member after an empty api_key")
            << "GET /x?api_key= {\\\"Pw\\\": \\\"ZqS3cr3t\\\"}"
            << "GET /x?api_key= {\\\"Pw\\\": \\\"******\\\"}";
        QTest::newRow("query after an empty api_key") << "GET /x?api_key= ?token= ZqS3cr3t"
                                                      << "GET /x?api_key= ?token= ******";
        QTest::newRow("cookie after an empty api_key") << "GET /x?api_key= _m_h5_tk= ZqS3cr3t"
                                                       << "GET /x?api_key= _m_h5_tk=******";
        QTest::newRow("cookie after an empty field") << "token= _m_h5_tk= ZqS3cr3t"
                                                     << "token= _m_h5_tk=******";
        QTest::newRow("cookie after a bearer word") << "bearer\t _m_h5_tk = ZqS3cr3t"
                                                    << "bearer\t _m_h5_tk=******";
        QTest::newRow("doubled bearer") << "sent Bearer Bearer ZqS3cr3t then"
                                        << "sent Bearer Bearer ****** then";
        QTest::newRow("encoded doubled bearer") << "h=Bearer%20Bearer%20ZqS3cr3t%2Cx"
                                                << "h=Bearer%20Bearer%20******%2Cx";
        QTest::newRow("json member cut short") << "body {\"AccessToken\":\"ZqS3cr3t"
                                               << "body {\"AccessToken\": \"******\"";
        QTest::newRow("json member cut short, marked") << "body {\"AccessToken\":\"ZqS3cr3t..."
                                                       << "body {\"AccessToken\": \"******\"";
        QTest::newRow("json member cut in an escape") << "body {\"Pw\":\"ZqS3\\"
                                                      << "body {\"Pw\": \"******\"";
        QTest::newRow("escaped json member cut short") << "{\"body\":\"{\\\"Pw\\\":\\\"ZqS3cr3t"
                                                       << "{\"body\":\"{\\\"Pw\\\": \\\"******\\\"";
        QTest::newRow("escaped json member with an escaped quote")
            << "{\"body\":\"{\\\"Pw\\\":\\\"Zq\\\\\\\"S3cr3t\\\",\\\"n\\\":1}\"}"
            << "{\"body\":\"{\\\"Pw\\\": \\\"******\\\",\\\"n\\\":1}\"}";
        QTest::newRow("encoded json member cut short") << "d=%7B%22Pw%22%3A%22ZqS3cr3t"
                                                       << "d=%7B%22Pw%22%3A%22******%22";
        QTest::newRow("encoded json member cut at a parameter")
            << "d=%7B%22Pw%22%3A%22ZqS3cr3t&x=1"
            << "d=%7B%22Pw%22%3A%22******%22&x=1";
        QTest::newRow("json member after a text left open")
            << "{\"Pw\":\"abc {\"AccessToken\":\"ZqS3cr3t\"}"
            << "{\"Pw\": \"******\"AccessToken\": \"******\"}";
        QTest::newRow("value cut short ends at the line break")
            << "{\"Pw\":\"ZqS3cr3t\nnext {\"Name\":\"x\"}"
            << "{\"Pw\": \"******\"\nnext {\"Name\":\"x\"}";
        QTest::newRow("token field cut short") << "MediaBrowser Token=\"ZqS3cr3t"
                                               << "MediaBrowser Token=\"******\"";
        QTest::newRow("address, a comma and json")
            << "http://h.example.com:8096,{\"Pw\":\"ab/cd ef\"}"
            << "http://[server],{\"Pw\": \"******\"}";
        QTest::newRow("later address, a comma and json with an at sign")
            << "a http://x/ b http://h.example.com:8096,{\"Pw\":\"p@ss/word\"}"
            << "a http://[server]/ b http://h.example.com:8096,{\"Pw\": \"******\"}";

        // A surrogate without its other half is written as "?" in the file and on the
        // console: it becomes one here too, and the rest of the line is masked as ever.
        const QString high(QChar(0xD800)), low(QChar(0xDC00));
        const QString pair = QStringLiteral("\U0001F600");
        QTest::newRow("a lone high surrogate before an address")
            << high + " GET https://emby.example.com:8096/x?api_key=abc"
            << "? GET https://[server]/x?api_key=******";
        QTest::newRow("a lone low surrogate after a json text")
            << "{\"Pw\":\"hunter2\"} " + low << "{\"Pw\": \"******\"} ?";
        QTest::newRow("a surrogate pair stays")
            << pair + " X-Emby-Token: abc" << pair + " X-Emby-Token: ******";

        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("nothing to mask") << "2025-03-04 09:05:07.042 [info ] [UI] 首页加载完成"
                                         << "2025-03-04 09:05:07.042 [info ] [UI] 首页加载完成";
    }
    void sanitize() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(SanitizingOutput::sanitize(input), expected);
        // Masking twice changes nothing more.
        QCOMPARE(SanitizingOutput::sanitize(expected), SanitizingOutput::sanitize(input));
    }

    // However long a value, it is masked whole, and so is every secret after it
    // on the line (PCRE2's JIT stack once gave out after some 21,800 characters).
    void longValuesAreMaskedWhole_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("keepsTheRest");  // a header's value runs to the end of the line
        QTest::newRow("AccessToken member") << "{\"AccessToken\":\""
                                            << "\"}" << true;
        QTest::newRow("Pw member") << "{\"Pw\":\""
                                   << "\"}" << true;
        QTest::newRow("escaped Pw member") << "{\"b\":\"{\\\"Pw\\\":\\\""
                                           << "\\\"}\"}" << true;
        QTest::newRow("encoded Pw member") << "d=%22Pw%22%3A%22"
                                           << "%22" << true;
        QTest::newRow("Token field") << "MediaBrowser Token=\""
                                     << "\"" << true;
        QTest::newRow("encoded Token field") << "a=Token%3D%22"
                                             << "%22" << true;
        QTest::newRow("query") << "/x?api_key="
                               << "&y=1" << true;
        QTest::newRow("encoded query") << "n=%3Fapi_key%3D"
                                       << "%26y%3D1" << true;
        QTest::newRow("bearer") << "Bearer "
                                << "" << true;
        QTest::newRow("header") << "X-Emby-Token: "
                                << "" << false;
        QTest::newRow("address") << "http://"
                                 << "/x" << true;
    }
    void longValuesAreMaskedWhole() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, keepsTheRest);
        for (const int length : {21'800, 40'000, 2'000'000}) {
            const QString value = QStringLiteral("Zq") + QString(length, QLatin1Char('k'));
            const QString line = QStringLiteral("a ") + before + value + after +
                                 QStringLiteral(" b {\"Pw\":\"ZqLater\"} c");
            const QString masked = SanitizingOutput::sanitize(line);
            QVERIFY2(!masked.contains(QLatin1String("Zq")), qPrintable(masked.left(300)));
            QVERIFY(masked.size() < 1000);
            if (keepsTheRest)
                QVERIFY(masked.endsWith(QLatin1String(" b {\"Pw\": \"******\"} c")));
        }
    }

    void theStageMasksEveryLineOfTheEvent() {
        Collect inner;
        SanitizingOutput stage(&inner);
        stage.output(
            OutputEvent{LogLevel::Warning, {"a http://h.example.com/x", "Pw=1", "?token=z"}});
        QCOMPARE(inner.events.size(), 1);
        QCOMPARE(inner.events[0].level, LogLevel::Warning);
        QCOMPARE(inner.events[0].lines,
                 (QStringList{"a http://[server]/x", "Pw=1", "?token=******"}));
    }
};

ZIRV_TEST_MAIN(TestSanitizingOutput)
#include "tst_sanitizing_output.moc"
