/*
 * Tests the JSON reading layer: typed reads of single keys, tables that map member names to slots,
 * pools that let parsed texts share storage, and parsing on the calling thread, on workers and in
 * place. Small documents go through readKey or throwsTypeError, which hand the parsed root to a
 * callback. Elements belong to that parse, so callbacks return values that own their data. The
 * pool tests compare data pointers, because equal text alone does not show sharing, and several
 * close the pool's scope first to see that the results outlive it.
 */
#include <QBuffer>
#include <QIODevice>
#include <QTest>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cstring>

#include "core/utils/json_key_table.h"
#include "core/utils/json_text_set.h"
#include "support/pending_task.h"
#include "support/test_main.h"

namespace {

// Runs `read` on the parsed one-object document.
template <typename Read>
auto readKey(const QByteArray& doc, Read read) {
    // The result of the callback must not refer to the document, since the elements are only good
    // while the parse lasts.
    return JsonRead::parse(doc, [&](json::Element root) { return read(json::Object(root)); });
}

// Only JsonTypeError counts. A malformed document raises another error, which passes through and
// fails the test instead of being taken for the expected type error.
bool throwsTypeError(const QByteArray& doc, std::function<void(json::Object)> read) {
    try {
        JsonRead::parse(doc, [&](json::Element root) {
            read(json::Object(root));
            // The reader has to return something, and the callback gives nothing back, so the
            // value has no meaning.
            return 0;
        });
    } catch (const JsonTypeError&) {
        return true;
    }
    return false;
}

// A stream that gives its bytes three at a time and never says how many are
// left, as some sequential devices do.
class UnsizedDevice : public QIODevice {
public:
    explicit UnsizedDevice(QByteArray bytes) : _bytes(std::move(bytes)) {}
    bool isSequential() const override { return true; }
    // Together with being sequential this leaves a reader no way to learn the length in advance;
    // it has to read until the device ends.
    qint64 bytesAvailable() const override { return 0; }

protected:
    qint64 readData(char* data, qint64 max) override {
        // Takes the smallest of the space offered, three bytes and what is left. A body of 10
        // bytes comes as 3, 3, 3 and 1, and the next call gives -1 for the end.
        const qint64 n = std::min<qint64>({max, 3, qint64(_bytes.size() - _at)});
        std::memcpy(data, _bytes.constData() + _at, size_t(n));
        _at += qsizetype(n);
        return n > 0 ? n : -1;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray _bytes;
    qsizetype _at = 0;
};

}  // namespace

class TestJsonRead : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every read on a missing key, a null and values of other kinds.
    void readsByKind_data() {
        QTest::addColumn<QByteArray>("doc");
        // Names the read to perform; the render lambda of the test turns it into the call.
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("expected");  // "error" when the read must throw
        // Plain reads give "none" for a missing key or a null, and the "OrEmpty", "OrZero" and
        // "False" reads give their default; a value of another kind is an error for both.
        // -9007199254740993 lies just beyond what a double holds exactly, so a detour through
        // double would change its last digit. 9223372036854775807 is the largest signed 64-bit
        // value: one more is an error for the integer reads, while "n" turns a larger number into
        // a double.
        const QList<std::tuple<const char*, const char*, const char*>> rows{
            {R"({})", "s", "none"},
            {R"({"k":null})", "s", "none"},
            {R"({"k":"text"})", "s", "text"},
            {R"({"k":3})", "s", "error"},
            {R"({})", "sOrEmpty", ""},
            {R"({"k":null})", "sOrEmpty", ""},
            {R"({"k":true})", "sOrEmpty", "error"},
            {R"({"k":7})", "i", "7"},
            {R"({"k":-9007199254740993})", "i", "-9007199254740993"},
            {R"({"k":"7"})", "i", "error"},
            {R"({"k":3.0})", "iOrZero", "error"},
            {R"({})", "iOrZero", "0"},
            {R"({"k":null})", "iOrZero", "0"},
            {R"({"k":18446744073709551615})", "i", "error"},
            {R"({"k":9223372036854775808})", "i", "error"},
            {R"({"k":9223372036854775808})", "iOrZero", "error"},
            {R"({"k":9223372036854775807})", "i", "9223372036854775807"},
            {R"({"k":-9223372036854775808})", "i", "-9223372036854775808"},
            {R"({"k":18446744073709551615})", "n", "double 1.84467e+19"},
            {R"({"k":true})", "b", "true"},
            {R"({"k":0})", "b", "error"},
            {R"({})", "bFalse", "false"},
            {R"({"k":"true"})", "bFalse", "error"},
            {R"({"k":3})", "n", "int 3"},
            {R"({"k":3.5})", "n", "double 3.5"},
            {R"({"k":3.0})", "n", "double 3"},
            {R"({"k":1e2})", "n", "double 100"},
            {R"({"k":null})", "n", "none"},
            {R"({"k":"3"})", "n", "error"},
            {R"({"k":{"a":1}})", "m", "1 keys"},
            {R"({"k":[1]})", "m", "error"},
            {R"({})", "mOrEmpty", "0 keys"},
            {R"({"k":"x"})", "mOrEmpty", "error"},
            {R"({"k":[1,2]})", "l", "2 items"},
            {R"({"k":{}})", "l", "error"},
            {R"({"k":null})", "lOrEmpty", "0 items"},
            {R"({"k":1})", "lOrEmpty", "error"},
        };
        for (const auto& [doc, read, expected] : rows) {
            // The read and the document together form the row name, so a failure in the output can
            // be traced to its row.
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(read, doc)))
                << QByteArray(doc) << QString(read) << QString(expected);
        }
    }
    void readsByKind() {
        QFETCH(QByteArray, doc);
        QFETCH(QString, read);
        QFETCH(QString, expected);
        // Turns the result of a read into a text of its own, so that reads of different types
        // share one expected column.
        auto render = [&](json::Object o) -> QString {
            auto opt = [](const auto& v, auto show) {
                return v ? show(*v) : QStringLiteral("none");
            };
            if (read == "s")
                return opt(JsonRead::s(o, "k"), [](const QString& s) { return s; });
            if (read == "sOrEmpty")
                return JsonRead::sOrEmpty(o, "k");
            if (read == "i")
                return opt(JsonRead::i(o, "k"), [](int64_t v) { return QString::number(v); });
            if (read == "iOrZero")
                return QString::number(JsonRead::iOrZero(o, "k"));
            if (read == "b")
                return opt(JsonRead::b(o, "k"), [](bool v) {
                    return v ? QStringLiteral("true") : QStringLiteral("false");
                });
            if (read == "bFalse")
                return JsonRead::bFalse(o, "k") ? QStringLiteral("true") : QStringLiteral("false");
            if (read == "n")
                // The result is a QString: "a + b" alone would be a QStringBuilder
                // over temporaries gone when the lambda returns.
                return opt(JsonRead::n(o, "k"), [](const json::Number& v) -> QString {
                    // QString::number shows six significant digits, so 18446744073709551615 held
                    // as a double reads 1.84467e+19 and 3.0 reads 3. The prefix keeps that 3 apart
                    // from the integer.
                    return std::holds_alternative<int64_t>(v)
                               ? QStringLiteral("int ") + QString::number(std::get<int64_t>(v))
                               : QStringLiteral("double ") + QString::number(std::get<double>(v));
                });
            if (read == "m")
                return opt(JsonRead::m(o, "k"),
                           [](json::Object v) { return QStringLiteral("%1 keys").arg(v.size()); });
            if (read == "mOrEmpty")
                return QStringLiteral("%1 keys").arg(JsonRead::mOrEmpty(o, "k").size());
            if (read == "l")
                return opt(JsonRead::l(o, "k"),
                           [](json::Array v) { return QStringLiteral("%1 items").arg(v.size()); });
            if (read == "lOrEmpty")
                return QStringLiteral("%1 items").arg(JsonRead::lOrEmpty(o, "k").size());
            // A misspelt read name ends here. It matches no expected text and throws nothing, so
            // the row fails in either branch below.
            return QStringLiteral("unknown read");
        };
        if (expected == "error") {
            // The rendered text is dropped; only the exception matters.
            QVERIFY(throwsTypeError(doc, [&](json::Object o) { render(o); }));
        } else {
            QCOMPARE(readKey(doc, render), expected);
        }
    }

    void theErrorNamesKeyAndKinds() {
        try {
            readKey(R"({"RunTimeTicks":1.5})",
                    [](json::Object o) { return JsonRead::i(o, "RunTimeTicks"); });
            // Reached only when the read did not throw.
            QFAIL("no error");
        } catch (const JsonTypeError& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("JSON key \"RunTimeTicks\": expected integer, found double"));
        }
    }

    // The checked read on a value already found and its lenient twin, which
    // readers with their own member lookup use.
    void elementIntegers_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("checked");  // "error" when it must throw
        QTest::addColumn<QString>("lenient");
        QTest::newRow("integer") << QByteArray("42") << "42"
                                 << "42";
        QTest::newRow("null") << QByteArray("null") << "none"
                              << "none";
        QTest::newRow("largest") << QByteArray("9223372036854775807") << "9223372036854775807"
                                 << "9223372036854775807";
        // One above the largest signed value. A plain cast would wrap to a negative number, so the
        // checked read throws and the lenient one gives nothing.
        QTest::newRow("2^63") << QByteArray("9223372036854775808") << "error"
                              << "none";
        QTest::newRow("2^64 - 1") << QByteArray("18446744073709551615") << "error"
                                  << "none";
        // A real is no integer even when its fraction is zero.
        QTest::newRow("real") << QByteArray("3.0") << "error"
                              << "none";
        QTest::newRow("text") << QByteArray("\"3\"") << "error"
                              << "none";
    }
    void elementIntegers() {
        QFETCH(QByteArray, value);
        QFETCH(QString, checked);
        QFETCH(QString, lenient);
        auto show = [](std::optional<int64_t> v) {
            return v ? QString::number(*v) : QStringLiteral("none");
        };
        const QByteArray doc = "{\"Size\":" + value + "}";
        // The lenient read runs outside a try block: it must not throw in any row, and an
        // exception here fails the test.
        const QString gotLenient = readKey(doc, [&](json::Object o) {
            json::Element e = o["Size"];
            return show(JsonRead::lenientInteger(e));
        });
        QCOMPARE(gotLenient, lenient);
        QString gotChecked;
        try {
            gotChecked = readKey(doc, [&](json::Object o) {
                json::Element e = o["Size"];
                return show(JsonRead::integer(e, "Size"));
            });
        } catch (const JsonTypeError& e) {
            gotChecked = QStringLiteral("error");
            // The key in the message can only come from the second argument of integer, since the
            // element itself does not know its name.
            QVERIFY(QString::fromUtf8(e.what()).startsWith(u"JSON key \"Size\": "));
        }
        QCOMPARE(gotChecked, checked);
    }

    void tooLargeIntegerNamesKeyAndValue() {
        try {
            // The number is a whole one, so the message gives the value and the range instead of a
            // mismatch of kinds.
            readKey(R"({"Size":18446744073709551615})",
                    [](json::Object o) { return JsonRead::i(o, "Size"); });
            QFAIL("no error");
        } catch (const JsonTypeError& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("JSON key \"Size\": integer 18446744073709551615 out of the "
                                    "64-bit signed range"));
        }
    }

    void emptyDefaultsAreEmpty() {
        const int sizes = readKey("{}", [](json::Object o) {
            // Two default objects are held at the same time, together with a default list, and
            // none of them may show a member.
            json::Object a = JsonRead::mOrEmpty(o, "x");
            json::Object b = JsonRead::mOrEmpty(o, "y");
            return int(a.size() + b.size() + JsonRead::lOrEmpty(o, "z").size());
        });
        QCOMPARE(sizes, 0);
    }

    void notJsonAtAll() {
        try {
            JsonRead::parse("<html>", [](json::Element) { return 0; });
            QFAIL("no error");
        } catch (const JsonParseError&) {
        }
    }

    void typeNames() {
        const QList<std::pair<QByteArray, QString>> rows{
            {"{}", "Map"},     {"[]", "List"},   {"\"s\"", "String"}, {"1", "int"},
            {"1.5", "double"}, {"true", "bool"}, {"null", "Null"}};
        for (const auto& [doc, name] : rows) {
            // These names differ from the wording of the errors: an integer is "int" here and
            // "integer" there.
            QCOMPARE(JsonRead::parse(doc, [](json::Element e) { return JsonRead::typeName(e); }),
                     name);
        }
    }

    // A large body is read on a worker thread; the result and the reader's
    // own exceptions come back to the caller.
    void largeBodiesAreReadOffTheCallingThread() {
        QByteArray body = "{\"Items\":[";
        for (int i = 0; i < 20000; ++i) {
            if (i)
                body += ',';
            body += "{\"Id\":\"" + QByteArray::number(i) + "\",\"Name\":\"item name\"}";
        }
        body += "],\"TotalRecordCount\":20000}";
        // Below this limit the body would not have to go to a worker, and the thread check further
        // down would lose its ground.
        QVERIFY(body.size() > JsonRead::kInlineParseLimit);

        QThread* caller = QThread::currentThread();
        // Runs on the worker. It copies the ids out of the document and notes there whether its
        // thread differs from the caller's, which is captured as a pointer beforehand.
        auto read = [caller](json::Element root) {
            json::Object o(root);
            QStringList ids;
            for (json::Element item : JsonRead::lOrEmpty(o, "Items")) {
                ids.append(JsonRead::sOrEmpty(json::Object(item), "Id"));
            }
            return std::make_pair(ids, QThread::currentThread() != caller);
        };
        auto pending = settle(JsonRead::parseInBackground(body, read));
        QVERIFY2(!pending.failed(), qPrintable(pending.errorText()));
        QCOMPARE(pending.value().first.size(), 20000);
        QCOMPARE(pending.value().first.last(), QStringLiteral("19999"));
        QVERIFY(pending.value().second);

        // "Items" is a list, so reading it as an integer throws on the worker; the same type of
        // exception has to arrive at the caller.
        auto failing = settle(JsonRead::parseInBackground(
            body, [](json::Element root) { return JsonRead::i(json::Object(root), "Items"); }));
        QVERIFY(failing.error<JsonTypeError>());
        // Without its last byte the outer object is never closed.
        auto broken = settle(JsonRead::parseInBackground(body.left(body.size() - 1),
                                                         [](json::Element) { return 0; }));
        QVERIFY(broken.error<JsonParseError>());
    }

    // A record's members found in one pass over the object: the first of a
    // name counts, a null counts as missing, names the record does not read are
    // passed over, and lower camel twins have slots of their own.
    void membersInOnePass_data() {
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<QString>(
            "read");  // "Name" (PascalCase), "name" (the twin) or "camel Name"
        QTest::addColumn<QString>("expected");
        // The first member of a name takes the slot even if it is null: {"Id":null,"Id":"b"} gives
        // "none". A "camel" read prefers the PascalCase member and falls back to the twin when
        // that one is missing or null. Only the first letter may differ in a twin, so "isdefault"
        // matches nothing. "IsExternal" and "IsExternalUrl" must not be confused although one
        // begins with the other, and a "Width" nested inside another member does not disturb the
        // members after it.
        const QList<std::tuple<const char*, const char*, const char*>> rows{
            {"{\"Id\":\"a\",\"Id\":\"b\"}", "Id", "String a"},
            {"{\"Id\":null,\"Id\":\"b\"}", "Id", "none"},
            {"{\"id\":\"l\",\"Id\":\"p\"}", "camel Id", "String p"},
            {"{\"id\":\"l\",\"Id\":\"p\"}", "id", "String l"},
            {"{\"Id\":null,\"id\":\"l\"}", "camel Id", "String l"},
            {"{\"Other\":1,\"IsExternalUrl\":true,\"IsExternal\":false}", "IsExternal",
             "bool false"},
            {"{\"Other\":1,\"IsExternalUrl\":true,\"IsExternal\":false}", "IsExternalUrl",
             "bool true"},
            {"{\"isdefault\":true,\"ISDEFAULT\":true}", "camel IsDefault", "none"},
            {"{\"\":1,\"I\":2,\"ANameMuchLongerThanAnyNameOfTheTableIsNoKey\":3,\"Index\":4}",
             "Index", "int 4"},
            {"{\"Width\":{\"Width\":1},\"Title\":[1]}", "Title", "List 1"},
            {"{}", "camel Title", "none"},
        };
        for (const auto& [doc, read, expected] : rows) {
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(read, doc)))
                << QByteArray(doc) << QString(read) << QString(expected);
        }
    }
    void membersInOnePass() {
        QFETCH(QByteArray, doc);
        QFETCH(QString, read);
        QFETCH(QString, expected);
        // Built at compile time. The names get the slots in the order given here, and their lower
        // camel twins are derived from them.
        static constexpr auto keys = json::keyTableWithLowerCamel(
            {"Id", "Name", "IsDefault", "IsForced", "IsExternal", "IsExternalUrl", "Index", "Width",
             "Title", "Type", "Tags"});
        const QString got = readKey(doc, [&](json::Object o) -> QString {
            // The object is walked once here; the lookups below only pick slots.
            const json::Members x(o, keys);
            std::optional<json::Element> e;
            // Removes the six characters of "camel ", which leaves the PascalCase name to look
            // for.
            const QString name = read.startsWith(u"camel ") ? read.mid(6) : read;
            // Finds the field by its text and then chooses the access: both spellings for a
            // "camel" read, the exact slot for the same name, and the twin when lowering the first
            // letter gives the name, as "Id" does for "id". If nothing matches, the result stays
            // "none".
            for (size_t f = 0; f < keys.kFields; ++f) {
                const QString key =
                    QString::fromLatin1(keys.key(f).data(), qsizetype(keys.key(f).size()));
                if (read.startsWith(u"camel ") && key == name)
                    e = x.camel(f);
                else if (key == name)
                    e = x[f];
                else if (key.at(0).toLower() + key.mid(1) == name)
                    e = x.lower(f);
            }
            if (!e)
                return QStringLiteral("none");
            // The kind comes first and then the content: the text of a string, the length of a
            // list, or the JSON of anything else, as in "int 4".
            QString value = JsonRead::typeName(*e) + u' ';
            if (e->is_string())
                return value + QString::fromUtf8(std::string(std::string_view(e->get_string())));
            if (e->is_array())
                return value + QString::number(json::Array(*e).size());
            return value + QString::fromUtf8(JsonRead::toJson(*e));
        });
        QCOMPARE(got, expected);
    }

    void keyTablesFindEveryNameAndNothingElse() {
        static constexpr auto keys = json::keyTableWithLowerCamel({"Id", "Name", "Path", "Type"});
        QCOMPARE(keys.slotOf("Id"), 0);
        QCOMPARE(keys.slotOf("Type"), 3);
        // The twins follow the four names in the same order, so the twin of slot 0 is 4 and that
        // of slot 3 is 7.
        QCOMPARE(keys.slotOf("id"), 4);
        QCOMPARE(keys.slotOf("type"), 7);
        for (const char* other : {"", "I", "ID", "iD", "Ids", "Typ", "Types", "Pathx", "name "})
            QCOMPARE(keys.slotOf(other), -1);
        // A table without twins knows the exact spelling only.
        static constexpr auto plain = json::keyTable({"Id", "Name"});
        QCOMPARE(plain.slotOf("id"), -1);
        QCOMPARE(plain.key(1), std::string_view("Name"));
    }

    // An order learnt from earlier objects never changes a slot: names in the
    // same order, in another order, names the table does not hold, longer
    // objects and the empty name all find what the table finds.
    void memberOrdersFindWhatTheTableFinds() {
        static constexpr auto keys = json::keyTableWithLowerCamel({"Id", "Name", "Path", "Type"});
        json::MemberOrder order(keys);
        // The first two objects repeat one order, so the second can use what the first taught. The
        // later ones swap members, add near misses such as "Nam" and "Names", include an empty
        // name and use names of 31 to 40 characters.
        const std::vector<std::vector<std::string>> objects = {
            {"Id", "Name", "TimeBase", "Type"},
            {"Id", "Name", "TimeBase", "Type"},
            {"Name", "Id", "Type", "TimeBase", "path"},
            {"Id", "Nam", "Names", "", "Type", "id"},
            {"Id", "Name", "TimeBase", "Type"},
            {std::string(40, 'x'), std::string(32, 'y'), std::string(31, 'z'), "Path"},
            {std::string(40, 'x'), std::string(32, 'y'), std::string(31, 'z'), "Path"},
        };
        for (const auto& object : objects) {
            // The table itself is the measure: whatever the order has learnt, the answer must
            // equal a direct lookup, including -1 for names it does not hold.
            for (size_t position = 0; position < object.size(); ++position)
                QCOMPARE(order.slotOf(position, object[position]), keys.slotOf(object[position]));
        }
        // Runs far past the longest object above, so positions about which nothing was learnt are
        // asked too.
        for (size_t position = 0; position < 80; ++position)
            QCOMPARE(order.slotOf(position, "Type"), 3);
    }

    // Plain ASCII of every length widens unit for unit; a byte from 0x80 on at
    // any place gives false.
    void asciiWidensAtEveryLength() {
        for (qsizetype n = 0; n <= 40; ++n) {
            std::string text;
            // Neighbouring letters differ, so a character widened into the wrong place shows.
            for (qsizetype i = 0; i < n; ++i)
                text += char('a' + i % 26);
            // One unit more than needed. The '#' at the end must survive, which shows that nothing
            // is written past the given length.
            std::vector<char16_t> out(size_t(n) + 1, u'#');
            QVERIFY(json::widenAscii(text.data(), n, out.data()));
            QCOMPARE(QStringView(out.data(), n), QString::fromLatin1(text.data(), n));
            QCOMPARE(out[size_t(n)], u'#');
            for (qsizetype at = 0; at < n; ++at) {
                std::string wide = text;
                // Puts one byte above 0x7F at each place in turn, so none of them escapes the
                // check, whatever the length.
                wide[size_t(at)] = char(0xC3);
                QVERIFY2(!json::widenAscii(wide.data(), n, out.data()),
                         qPrintable(QStringLiteral("length %1, at %2").arg(n).arg(at)));
            }
        }
    }

    // Within a pool's scope a repeated short text is one shared string; outside
    // of one every text is a copy of its own.
    void textPoolSharesRepeatedTexts() {
        QString first;
        QString inner;
        {
            const json::TextPoolScope scope;
            first = json::pooledText("hevc");
            // The same address means the same storage; two separate copies would be equal but lie
            // in different places.
            QVERIFY(json::pooledText("hevc").constData() == first.constData());
            {
                const json::TextPoolScope nested;
                inner = json::pooledText("hevc");
            }
            // A scope opened inside another one shares the texts of the outer one, and closing it
            // leaves them usable.
            QVERIFY(inner.constData() == first.constData());
            const std::string longText(40, 'x');
            QCOMPARE(json::pooledText(longText), QString(40, u'x'));
            // More texts than the pool keeps: each still reads right.
            for (int i = 0; i < 10000; ++i)
                QCOMPARE(json::pooledText(std::to_string(i)), QString::number(i));
            // Ten thousand other texts in between have not pushed the early one out.
            QVERIFY(json::pooledText("hevc").constData() == first.constData());
            QCOMPARE(json::pooledText("Grüße 日本"), QStringLiteral("Grüße 日本"));
            QCOMPARE(json::pooledText(""), QString());
        }
        QCOMPARE(first, QStringLiteral("hevc"));
        // With no scope open a new string is made. The old one is still held, so its address
        // cannot have been reused.
        QVERIFY(json::pooledText("hevc").constData() != first.constData());
    }

    // A pool hands out its texts and stream blocks by the thousand; once it
    // is gone each counts exactly the strings that hold it, so the last
    // holder owns it alone (and changes it in place) and nothing is freed
    // early.
    void pooledCopiesCountTheirHolders() {
        QList<QString> texts;
        {
            const json::TextPoolScope scope;
            for (int i = 0; i < 1000; ++i)
                texts << json::pooledText("hevc");
        }
        QVERIFY(texts.front().constData() == texts.back().constData());
        QString text = texts.front();
        texts.clear();
        // While the list existed there were 1001 holders, a thousand in the list and this one.
        // isDetached is true only for a sole holder, so a count left too high by the pool would
        // show here.
        QVERIFY(text.isDetached());
        QCOMPARE(text, QStringLiteral("hevc"));

        QList<json::TextSet<2>> sets;
        {
            const json::TextPoolScope scope;
            for (int i = 0; i < 1000; ++i) {
                json::TextSet<2>::Builder b;
                b.putUtf8(0, "eng");
                b.putUtf8(1, "English");
                sets << b.finish();
            }
        }
        QVERIFY(sets.front().view(1).utf16() == sets.back().view(1).utf16());
        // The string taken from the set refers to the set's block and has to keep it alive once
        // all the sets are gone.
        std::optional<QString> inSet = sets.back().get(1);
        sets.clear();
        QVERIFY(inSet->isDetached());
        QCOMPARE(*inSet, QStringLiteral("English"));
    }

    void streamBlocksSharedWhileTheyRepeat_data() {
        QTest::addColumn<int>("everyNth");  // every n-th block is the repeated one
        QTest::addColumn<bool>("sharedAtTheEnd");
        // Of the 4999 blocks made in the loop, 1249 are the repeated one here, against 99 in the
        // row below.
        QTest::newRow("one in four repeats") << 4 << true;
        QTest::newRow("one in fifty repeats") << 50 << false;
    }
    // Equal stream blocks are one block while the reply's blocks repeat
    // often enough; a reply whose blocks nearly all differ stops looking.
    // Either way every block reads as written.
    void streamBlocksSharedWhileTheyRepeat() {
        QFETCH(int, everyNth);
        QFETCH(bool, sharedAtTheEnd);
        using Set = json::TextSet<2>;
        auto make = [](const std::string& title) {
            Set::Builder b;
            b.putUtf8(0, "eng");
            b.putUtf8(1, title);
            return b.finish();
        };
        const json::TextPoolScope scope;
        // Kept until the end, so the address compared there still belongs to this block.
        const Set first = make("English");
        for (int i = 1; i < 5000; ++i) {
            // A remainder gives a title of its own. With 4, i = 1 makes "English 1" and i = 4
            // makes "English" again.
            const std::string title = i % everyNth ? "English " + std::to_string(i) : "English";
            const Set set = make(title);
            QCOMPARE(set.view(1), QString::fromStdString(title));
            QCOMPARE(set.view(0), QStringLiteral("eng"));
        }
        const Set last = make("English");
        // Equality is about the texts and holds in both rows; only the shared address depends on
        // how often blocks repeat.
        QCOMPARE(last, first);
        QCOMPARE(last.view(1).utf16() == first.view(1).utf16(), sharedAtTheEnd);
    }

    // The texts of a long reply share a few blocks: each reads as written,
    // ends in a 0, outlives the pool and changes alone.
    void unsharedTextsLiveOnTheirOwn() {
        QList<QString> texts;
        const QString longText(3000, u'y');
        {
            const json::TextPoolScope scope;
            for (int i = 0; i < 5000; ++i)
                texts << json::uniqueText("movie-" + std::to_string(i));
            // These land at the indexes 5000, 5001 and 5002: a text outside ASCII, an empty one
            // and one far longer than the rest.
            texts << json::uniqueText("Grüße 日本") << json::uniqueText("")
                  << json::uniqueText(std::string(3000, 'y'));
        }
        for (int i = 0; i < 5000; ++i) {
            QCOMPARE(texts[i], QStringLiteral("movie-%1").arg(i));
            QCOMPARE(texts[i].utf16()[texts[i].size()], u'\0');
        }
        QCOMPARE(texts[5000], QStringLiteral("Grüße 日本"));
        QVERIFY(texts[5001].isEmpty());
        QCOMPARE(texts[5002], longText);
        // One text grows and the next one is changed in place. Their neighbours 9 and 12 are
        // checked afterwards, since texts that share a block must not be written through each
        // other.
        texts[10].append(QStringLiteral("-and-more"));
        texts[11][0] = u'M';
        QCOMPARE(texts[10], QStringLiteral("movie-10-and-more"));
        QCOMPARE(texts[11], QStringLiteral("Movie-11"));
        QCOMPARE(texts[12], QStringLiteral("movie-12"));
        QCOMPARE(texts[9], QStringLiteral("movie-9"));
        // Freed on another thread, as a screen's list is.
        QtConcurrent::run([t = std::move(texts)]() mutable { t.clear(); }).waitForFinished();
    }

    // Within a pool's scope equal short lists are one list; each reads as
    // its texts, outlives the pool and changes alone.
    void textPoolSharesRepeatedLists() {
        const std::string_view dramaCrime[] = {"Drama", "Crime"};
        const std::string_view crimeDrama[] = {"Crime", "Drama"};
        // The same characters as the two genres in a row. It must not be taken for the list of
        // two, so the limits between texts have to count.
        const std::string_view joined[] = {"DramaCrime"};
        const std::string longText(200, 'z');
        const std::string_view tooLong[] = {longText, longText};
        QStringList first;
        QStringList again;
        QStringList other;
        QStringList one;
        QStringList big;
        {
            const json::TextPoolScope scope;
            // Calls the active pool directly, which needs an open scope.
            first = json::detail::activePool->list(dramaCrime, 2);
            again = json::detail::activePool->list(dramaCrime, 2);
            other = json::detail::activePool->list(crimeDrama, 2);
            one = json::detail::activePool->list(joined, 1);
            big = json::detail::activePool->list(tooLong, 2);
            // The count decides and not the array: zero gives an empty list although texts are
            // passed.
            QVERIFY(json::detail::activePool->list(dramaCrime, 0).isEmpty());
            // More lists than the pool keeps: each still reads right.
            for (int i = 0; i < 3000; ++i) {
                const std::string n = std::to_string(i);
                // The views point into the local string, which lives until the list is built and
                // compared.
                const std::string_view texts[] = {n, "x"};
                QCOMPARE(json::detail::activePool->list(texts, 2),
                         QStringList({QString::number(i), QStringLiteral("x")}));
            }
        }
        QCOMPARE(first, QStringList({QStringLiteral("Drama"), QStringLiteral("Crime")}));
        QVERIFY(again.constData() == first.constData());
        QCOMPARE(other, QStringList({QStringLiteral("Crime"), QStringLiteral("Drama")}));
        QCOMPARE(one, QStringList({QStringLiteral("DramaCrime")}));
        QCOMPARE(big, QStringList({QString(200, u'z'), QString(200, u'z')}));
        // The two lists share storage up to this point; appending must give this one a copy of its
        // own and leave the first at two texts.
        again.append(QStringLiteral("War"));
        QCOMPARE(first.size(), 2);
        QCOMPARE(again.size(), 3);
    }

    void textSetKeepsEachText_data() {
        QTest::addColumn<bool>("pooled");
        QTest::newRow("in a pool's scope") << true;
        QTest::newRow("without a pool") << false;
    }
    // The texts of a set, put in any order (a field put twice keeps the last),
    // read back as put; changing one keeps the others; equal sets compare equal.
    void textSetKeepsEachText() {
        QFETCH(bool, pooled);
        // An optional scope lets the same steps run with a pool and without one.
        std::optional<json::TextPoolScope> scope;
        if (pooled)
            scope.emplace();
        using Set = json::TextSet<5>;
        const QString huge(40000, u'h');  // longer than one length unit holds
        Set::Builder b;
        // Fields are filled out of order, field 0 twice and field 2 not at all.
        b.putUtf8(3, "Grüße");
        b.putUtf8(0, "hevc");
        b.put(1, huge);
        b.putUtf8(4, "");
        b.putUtf8(0, "h264");
        const Set set = b.finish();
        QCOMPARE(set.get(0), std::optional<QString>(QStringLiteral("h264")));
        QCOMPARE(set.get(1), std::optional<QString>(huge));
        // A field never put has no value, which is not the same as field 4, where an empty text
        // was put.
        QCOMPARE(set.get(2), std::nullopt);
        QCOMPARE(set.get(3), std::optional<QString>(QStringLiteral("Grüße")));
        QCOMPARE(set.get(4), std::optional<QString>(QString()));
        QVERIFY(set.get(4).has_value());
        // "h264" has four characters, so index 4 is the 0 that ends it, even though other texts of
        // the set may follow.
        QCOMPARE(set.get(0)->utf16()[4], u'\0');

        // Reaches the same texts in another order and without the overwritten one. Equality must
        // not depend on how a set was built.
        Set::Builder other;
        other.putUtf8(4, "");
        other.putUtf8(3, "Grüße");
        other.put(1, huge);
        other.putUtf8(0, "h264");
        QVERIFY(other.finish() == set);

        // A copy of the set: filling one field and clearing another in it must leave the original
        // as it was.
        Set changed = set;
        changed.set(2, QStringLiteral("eng"));
        changed.set(0, std::nullopt);
        QCOMPARE(changed.get(2), std::optional<QString>(QStringLiteral("eng")));
        QCOMPARE(changed.get(0), std::nullopt);
        QCOMPARE(changed.get(3), set.get(3));
        QCOMPARE(set.get(0), std::optional<QString>(QStringLiteral("h264")));
        QVERIFY(!(changed == set));
        QVERIFY(Set() == Set::Builder().finish());
    }

    // Two plain texts in one block; nothing for an empty or non-ASCII one.
    void asciiPairsShareOneBlock() {
        // The result is empty when no pair could be made, so it is checked before its two strings
        // are used.
        auto pair = json::asciiPair("https://h/a.jpg?tag=1", "1.jpg");
        QVERIFY(pair);
        QCOMPARE(pair->first, QStringLiteral("https://h/a.jpg?tag=1"));
        QCOMPARE(pair->second, QStringLiteral("1.jpg"));
        QCOMPARE(pair->first.utf16()[pair->first.size()], u'\0');
        QString first = pair->first;
        // Drops the second text and the pair's own hold on the block. The copy taken before must
        // keep its characters and still be able to grow.
        pair.reset();
        first.append(QStringLiteral("&x"));
        QCOMPARE(first, QStringLiteral("https://h/a.jpg?tag=1&x"));
        QVERIFY(!json::asciiPair("ä", "1.jpg"));
        QVERIFY(!json::asciiPair("k", "é"));
        QVERIFY(!json::asciiPair("", "1.jpg"));
    }

    // Parsers are lent from a cache and go back after each body: large and
    // small bodies, broken ones and bodies parsed at the same time on several
    // threads all read right.
    void parsersLentForEachBodyReadRight() {
        // Ids run from 0 to count - 1, so the last id tells whether the whole list was read: 3
        // items end in "2".
        auto list = [](int count) -> QByteArray {
            QByteArray body = "{\"Items\":[";
            for (int i = 0; i < count; ++i) {
                if (i)
                    body += ',';
                body += "{\"Id\":\"" + QByteArray::number(i) + "\",\"Name\":\"item name here\"}";
            }
            return body + "]}";
        };
        auto lastId = [](const QByteArray& body) {
            return JsonRead::parse(body, [](json::Element root) {
                const json::Array items = JsonRead::lOrEmpty(json::Object(root), "Items");
                // An empty list must not reach the index below, where size minus one would wrap
                // round.
                return items.size()
                           ? JsonRead::sOrEmpty(json::Object(items.at(items.size() - 1)), "Id")
                           : QString();
            });
        };
        const QByteArray large = list(300000);
        QVERIFY(large.size() > 8 * 1024 * 1024);
        const QByteArray small = list(3);
        // The sizes alternate so that a parser that has just read a large body may get a small one
        // next, and the other way round.
        for (const QByteArray* body : {&large, &small, &large, &small, &small}) {
            QCOMPARE(lastId(*body),
                     body == &large ? QStringLiteral("299999") : QStringLiteral("2"));
            try {
                // Cuts off the closing "]}". The broken body comes between good ones, so an error
                // must not spoil the parse after it.
                lastId(body->left(body->size() - 2));
                QFAIL("a broken body parsed");
            } catch (const JsonParseError&) {
            }
        }
        QList<QFuture<QString>> runs;
        // Odd runs read the large body and even ones a list of i + 1 items, whose last id is i.
        // The lambdas use locals by reference, so all results are fetched before the function
        // returns.
        for (int i = 0; i < 8; ++i)
            runs << QtConcurrent::run([&, i] { return lastId(i % 2 ? large : list(i + 1)); });
        for (int i = 0; i < 8; ++i)
            QCOMPARE(runs[i].result(), i % 2 ? QStringLiteral("299999") : QString::number(i));
    }

    // A body read off a device keeps room after it, and is parsed where it
    // lies; what that room holds is never read as part of the body.
    void bodiesAreParsedWhereTheyLie_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("valid");
        QTest::newRow("a whole body") << QByteArray("{\"Id\":\"a\"}") << QByteArray("xyz") << true;
        // Body and rest together would be the complete {"Id":"a"}. Reading on into the room would
        // therefore succeed, and the row expects an error.
        QTest::newRow("cut short, the rest after it")
            << QByteArray("{\"Id\":\"a") << QByteArray("\"}") << false;
        QTest::newRow("an open string") << QByteArray("{\"Id\":\"") << QByteArray(64, 'b') << false;
        // Read together with its rest this would be [1234], a valid list.
        QTest::newRow("an open number") << QByteArray("[12") << QByteArray("34]") << false;
        QTest::newRow("empty") << QByteArray() << QByteArray("{}") << false;
    }
    void bodiesAreParsedWhereTheyLie() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, after);
        QFETCH(bool, valid);
        QBuffer device;
        device.setData(body);
        QVERIFY(device.open(QIODevice::ReadOnly));
        QByteArray read = JsonRead::readBody(device);
        QCOMPARE(read, body);
        // The room is asked for only behind a body that has content.
        if (!body.isEmpty()) {
            QVERIFY(read.data_ptr().freeSpaceAtEnd() >= JsonRead::kBodyPadding);
            // The room after the body holds the rest of a longer text.
            const qsizetype size = read.size();
            const char* const data = read.constData();
            // Adds no more than the padding, so the array need not grow; the unchanged pointer
            // below confirms that the bytes went into the room in place.
            read.append(after.left(JsonRead::kBodyPadding));
            QCOMPARE(read.constData(), data);
            // Moves the end of the array back without moving its data, so the parser gets the very
            // memory that was just written to.
            read.truncate(size);
            QCOMPARE(read.constData(), data);
        }
        try {
            const QString id = JsonRead::parse(read, [](json::Element root) {
                return JsonRead::sOrEmpty(json::Object(root), "Id");
            });
            // Getting here means the parse succeeded, which fails the rows with a broken body; the
            // handler below checks the opposite case.
            QVERIFY(valid);
            QCOMPARE(id, QStringLiteral("a"));
        } catch (const JsonParseError&) {
            QVERIFY(!valid);
        }
    }

    // A number that ends the body ends where the body does.
    void aNumberAtTheEndStopsThere() {
        QBuffer device;
        device.setData("12");
        QVERIFY(device.open(QIODevice::ReadOnly));
        QByteArray read = JsonRead::readBody(device);
        // If the parser ran on past the end, the digits would join up to 12345. A bare number has
        // no closing bracket that would stop it.
        read.append("345");
        read.truncate(2);
        const int64_t value =
            JsonRead::parse(read, [](json::Element root) { return int64_t(root.get_int64()); });
        QCOMPARE(value, int64_t(12));
    }

    // A device that cannot say how much it holds gives all of it too, with
    // the same room after it.
    void bodiesComeWholeOffAnyDevice() {
        UnsizedDevice device(QByteArray("{\"Id\":\"a\"}"));
        QVERIFY(device.open(QIODevice::ReadOnly));
        // Confirms that the device announces nothing, so readBody cannot have sized its buffer
        // from it.
        QCOMPARE(device.bytesAvailable(), 0);
        QByteArray read = JsonRead::readBody(device);
        QCOMPARE(read, QByteArray("{\"Id\":\"a\"}"));
        QVERIFY(read.data_ptr().freeSpaceAtEnd() >= JsonRead::kBodyPadding);
    }

    void smallBodiesAreReadAtOnce() {
        auto pending =
            settle(JsonRead::parseInBackground(R"({"Name":"n"})", [](json::Element root) {
                // The optional string owns its text and can leave the reader, which the element it
                // came from could not.
                return JsonRead::s(json::Object(root), "Name");
            }));
        QCOMPARE(pending.value(), std::optional<QString>(QStringLiteral("n")));
    }
};

ZIRV_TEST_MAIN(TestJsonRead)
#include "core/utils/json_parse.h"
#include "core/utils/json_text_pool.h"
#include "tst_json_read.moc"
