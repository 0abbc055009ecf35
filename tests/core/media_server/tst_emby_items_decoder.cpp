/*
 * Checks that the different ways of turning media item JSON into objects give equal results:
 * one-pass against ordered reading, decoder against reader plus mapper, and background against
 * direct decoding. The two agreement tests draw on one set of samples, which helper functions
 * reshape before reading; a helper that adds a media source is paired with one that takes it off
 * the result again. The remaining tests carry small replies of their own for raised errors,
 * dropped streams and bodies over the inline parse limit. No state passes from one test to the
 * next.
 */
#include <QTest>

#include "core/api/models/media_item.h"
#include "core/foundation/ordered_json.h"
#include "core/media_server/emby_item_mapper.h"
#include "core/media_server/emby_items_decoder.h"
#include "support/fake_items_routes.h"
#include "support/item_fixtures.h"
#include "support/json_doc.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/test_main.h"

class TstEmbyItemsDecoder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bothReadingsAgree();
    void decodingAgreesWithTheMapper();
    // Qt Test ties this slot to the one below by the _data suffix and runs it first to fill the
    // rows, so the two have to be renamed together.
    void decodingRaisesTheReadersErrors_data();
    void decodingRaisesTheReadersErrors();
    void aDroppedStreamIsLoggedOnce();
    void largeRepliesAreDecodedInTheBackground();
};

using ordered = nlohmann::ordered_json;

namespace {

// Server-shaped items, and a few with members in odd places: lower camel
// twins before their PascalCase keys, nulls, repeated names, wrong kinds where
// the reading is lenient.
QList<ordered> sampleItems() {
    // Samples must be readable without a JsonTypeError: the agreement tests do not catch one. A
    // member that makes the reader throw belongs in the rows of decodingRaisesTheReadersErrors
    // instead.
    QList<ordered> out;
    for (int i = 0; i < 3; ++i) {
        out << fake_items::movie(i);
        out << fake_items::episode(i, QStringLiteral("ep-%1").arg(i));
    }
    out << ordered::parse(item_fixtures::kMovie);
    ordered odd = fake_items::movie(9);
    ordered& source = odd["MediaSources"][0];
    source["mediaStreams"] = ordered::array();
    // A null under the PascalCase name with a usable value under its twin, which stands after it
    // here, unlike the stream's twins below.
    source["Protocol"] = nullptr;
    source["protocol"] = "Http";
    // ordered_json appends new keys at the end, so twins added to the existing stream would come
    // last. A fresh object starts with them, and the stream's own members are copied in behind.
    ordered twin = ordered::object();
    twin["codec"] = "lower";
    twin["bitrate"] = 5;
    for (auto& [k, v] : source["MediaStreams"][1].items())
        twin[k] = v;
    // Whether this replaces a copied Codec or adds one, the null stays behind the lower camel
    // "codec" with its text.
    twin["Codec"] = nullptr;
    source["MediaStreams"][1] = twin;
    // A stream that is no object at all; the helpers below test is_object() before touching a
    // stream because of entries like this.
    source["MediaStreams"].push_back(7);
    source["MediaStreams"].push_back({{"type", "subtitle"}, {"Type", ""}, {"index", 9}});
    odd["Genres"] = "not a list";
    odd["UserData"]["Played"] = nullptr;
    odd["ImageTags"] = nullptr;
    odd["PlaybackPositionTicks"] = 77;
    odd["People"].push_back(3);
    odd["Studios"].push_back({{"Id", 1}});
    out << odd;
    // Every key of a source and of a stream, in lower camel case where it may be.
    ordered every = fake_items::movie(11);
    every["MediaSources"].push_back(
        {{"Id", "e"},
         {"name", "n"},
         {"path", "/p"},
         {"Container", "ts"},
         {"size", 1},
         {"directStreamUrl", "/d"},
         {"IsRemote", true},
         {"isStrmOrRemote", false},
         {"TranscodingUrl", "/t"},
         {"transcodingSubProtocol", "hls"},
         {"protocol", "Http"},
         {"SupportsDirectPlay", false},
         {"supportsDirectStream", true},
         {"SupportsTranscoding", false},
         {"readAtNativeFramerate", true},
         {"RequiredHttpHeaders", {{"Referer", "r"}, {"X", 1}}},
         {"TranscodingContainer", "mp4"},
         {"bitrate", 9},
         {"mediaStreams", ordered::array({{{"index", 4},
                                           {"type", "video"},
                                           {"codec", "av1"},
                                           {"language", "en"},
                                           {"displayLanguage", "English"},
                                           {"displayTitle", "4K"},
                                           {"title", "t"},
                                           {"path", "/s"},
                                           {"isDefault", true},
                                           {"isInterlaced", false},
                                           {"width", 1},
                                           {"height", 2},
                                           {"channels", 3},
                                           {"isExternal", true},
                                           {"isHearingImpaired", true},
                                           {"isTextSubtitleStream", false},
                                           {"supportsExternalStream", true},
                                           {"isExternalUrl", false},
                                           {"mimeType", "m"},
                                           {"subtitleLocationType", "l"},
                                           {"deliveryUrl", "/u"},
                                           {"deliveryMethod", "Hls"},
                                           {"sampleRate", 4},
                                           {"isForced", true},
                                           {"averageFrameRate", 1.5},
                                           {"realFrameRate", 2},
                                           {"codecTag", "c"},
                                           {"channelLayout", "5.1"},
                                           {"bitDepth", 10},
                                           {"profile", "p"},
                                           {"level", 4.1},
                                           {"pixelFormat", "f"},
                                           {"aspectRatio", "a"},
                                           {"colorSpace", "s"},
                                           {"colorTransfer", "x"},
                                           {"colorPrimaries", "y"},
                                           {"videoRange", "HDR"},
                                           {"extendedVideoType", "e"},
                                           {"extendedVideoSubType", "u"},
                                           {"refFrames", 2}}})}});
    out << every;
    // Streams of each kind in a mixed order and in any case, with later
    // videos, kinds a source does not keep, a kind given only in lower camel
    // case, and more streams than the reader sizes on its stack.
    ordered mixed = fake_items::movie(12);
    ordered streams = ordered::array();
    const char* const kinds[] = {"Subtitle", "audio",  "VIDEO", "EmbeddedImage",
                                 "Video",    "sUbTiTlE", "Data", "Audio"};
    // Five rounds of the eight kinds. Index 2 is the first video, and 4, 10, 12 and so on are the
    // later ones; the last, 39, gives 39 % 8 = 7, an "Audio". The hand-written streams carry on
    // from 40.
    for (int i = 0; i < 40; ++i)
        streams.push_back({{"Index", i}, {"Type", kinds[i % 8]}, {"Codec", "c"}});
    streams.push_back({{"Index", 40}, {"type", "audio"}});
    streams.push_back({{"Index", 41}, {"Type", nullptr}, {"type", "subtitle"}});
    streams.push_back({{"Index", 42}, {"Type", ""}, {"Type", "Audio"}});
    mixed["MediaSources"][0]["MediaStreams"] = streams;
    out << mixed;
    // An item with no media sources, the case in which readInOrder has to create the list and
    // dropOddSource has to remove it again.
    out << ordered::object();
    out << ordered::parse(R"({"MediaSources":[{},{"Id":"only"}],"Type":"Audio","Name":"x"})");
    return out;
}

// A copy of `o` with `lower` first, holding a text, unless `o` has it already.
ordered withTwinFirst(const ordered& o, const char* lower) {
    // An existing twin keeps its place and value, as with the "bitrate" of 9 in the sample that
    // lists the source keys. Without this return the copy loop would overwrite the text with that
    // value and move the key to the front.
    if (o.contains(lower))
        return o;
    ordered out = {{lower, "not a number"}};
    for (const auto& [k, v] : o.items())
        out[k] = v;
    return out;
}

// Sources and streams given a PascalCase "Bitrate" and "RefFrames" where they
// have none, so that a twin of another kind can be put in front of them.
ordered withPascalKeys(ordered item) {
    // contains() is asked first because operator[] on a non-const object would add the missing key
    // as null and so change the sample.
    if (!item.contains("MediaSources") || !item["MediaSources"].is_array())
        return item;
    for (ordered& source : item["MediaSources"]) {
        if (!source.is_object())
            continue;
        // Appended at the end, so it lands behind a lower camel "bitrate" that the source may
        // already have.
        if (!source.contains("Bitrate"))
            source["Bitrate"] = 1;
        for (const char* list : {"MediaStreams", "mediaStreams"}) {
            if (!source.contains(list) || !source[list].is_array())
                continue;
            for (ordered& stream : source[list]) {
                if (stream.is_object() && !stream.contains("RefFrames"))
                    stream["RefFrames"] = 1;
            }
        }
    }
    return item;
}

// The same item in a form that no one-pass reader takes, so the ordered
// readings read all of it: each source and stream has a lower camel twin of
// another kind in front of its PascalCase key (which the ordered reading never
// looks at), and a media source is added at the end whose stream's index is a
// text.
ordered readInOrder(ordered item) {
    // Expects an item that has been through withPascalKeys. Without a PascalCase key behind it,
    // the text twin could be taken for the value itself and the reading would no longer match.
    if (!item.contains("MediaSources") || !item["MediaSources"].is_array())
        item["MediaSources"] = ordered::array();
    for (ordered& source : item["MediaSources"]) {
        if (!source.is_object())
            continue;
        for (const char* list : {"MediaStreams", "mediaStreams"}) {
            if (!source.contains(list) || !source[list].is_array())
                continue;
            for (ordered& stream : source[list]) {
                if (stream.is_object())
                    stream = withTwinFirst(stream, "refFrames");
            }
        }
        // Done after the streams, on the finished source: withTwinFirst returns a copy, which then
        // replaces the source with its changed streams inside.
        source = withTwinFirst(source, "bitrate");
    }
    ordered odd = {{"Id", "odd"}, {"MediaStreams", ordered::array({{{"Index", "x"}}})}};
    // It has to be last, since dropOddSource removes the last source. Only its stream is
    // unreadable; the source itself must survive the reading, or a real one would be removed in
    // its place.
    item["MediaSources"].push_back(odd);
    return item;
}

// Undoes on the read item what readInOrder added to the JSON. For the sample {} the reading has
// one source, "odd"; removing it leaves an empty list, and reset() then makes the list absent, as
// in the plain reading. The list must be set and not empty on entry.
template <typename T>
void dropOddSource(T& item, bool hadSources) {
    item.mediaSources->removeLast();
    if (!hadSources)
        item.mediaSources.reset();
}

// Returns the message of a JsonTypeError, or "no error" when the call returns normally. Other
// exceptions pass through and fail the test.
QString errorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const JsonTypeError& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("no error");
}

}  // namespace

// The one-pass reading of an item gives what the ordered reading gives.
void TstEmbyItemsDecoder::bothReadingsAgree() {
    const LogCapture quiet;
    for (const ordered& sample : sampleItems()) {
        // The keys are added before the two readings part, so a "Bitrate" of 1 put in here is seen
        // by both and cannot make them differ.
        const ordered item = withPascalKeys(sample);
        // Taken from the item before readInOrder, which always leaves a list behind and so hides
        // whether there was one.
        const bool hadSources = item.contains("MediaSources") && item["MediaSources"].is_array();
        const JsonDoc fast(item);
        const JsonDoc slow(readInOrder(item));
        const api::MediaItem once = api::MediaItem::fromJson(fast.object());
        api::MediaItem inOrder = api::MediaItem::fromJson(slow.object());
        dropOddSource(inOrder, hadSources);
        QVERIFY2(once == inOrder, item.dump().c_str());
    }
}

// Reading and mapping item by item gives what the mapper makes of the
// read list, for sources read straight into domain sources too.
void TstEmbyItemsDecoder::decodingAgreesWithTheMapper() {
    const LogCapture quiet;
    ordered list = ordered::array();
    for (const ordered& item : sampleItems()) {
        list.push_back(item);
        // The added source stays in place here, as decoder and mapper both read the same document.
        // Plain forms get even indexes and reordered ones odd: if no entry is left out, a failure
        // at 17 is sample 8 (counted from 0) in its reordered form.
        list.push_back(readInOrder(withPascalKeys(item)));
    }
    // An entry that is no object. Being last, it cannot shift the indexes of the samples before
    // it.
    list.push_back(3);
    // Four envelopes: a total far above the number of items, no total, "Items" as an object
    // instead of a list, and nothing at all.
    for (const ordered& reply :
         {ordered{{"Items", list}, {"TotalRecordCount", 900}}, ordered{{"Items", list}},
          ordered{{"Items", {{"x", 1}}}}, ordered::object()}) {
        const JsonDoc doc(reply);
        const domain::ItemsResult decoded = EmbyItemsDecoder::itemsResult(doc.object());
        const domain::ItemsResult mapped =
            EmbyItemMapper::itemsResultToDomain(api::ItemsResult::fromJson(doc.object()));
        QCOMPARE(decoded.totalRecordCount, mapped.totalRecordCount);
        // Checked before the loop, which indexes both lists by the length of the first.
        QCOMPARE(decoded.items.size(), mapped.items.size());
        for (qsizetype i = 0; i < decoded.items.size(); ++i)
            QVERIFY2(decoded.items[i] == mapped.items[i], qPrintable(QString::number(i)));
    }
    const JsonDoc bare(list);
    QCOMPARE(EmbyItemsDecoder::itemList(bare.array()),
             EmbyItemMapper::listToDomain(api::mediaItemList(bare.array())));
}

void TstEmbyItemsDecoder::decodingRaisesTheReadersErrors_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("numeric id") << QByteArray(R"({"Items":[{"Name":"a"},{"Id":5}]})");
    // Two wrong members in one item, a chapter name and a source id. The messages match only if
    // the decoder meets them in the same order as the reader.
    QTest::newRow("source of another type")
        << QByteArray(R"({"Items":[{"Chapters":[{"Name":1}],"MediaSources":[{"Id":7}]}]})");
    QTest::newRow("total as text") << QByteArray(R"({"Items":[],"TotalRecordCount":"4"})");
    // The number is 2^64 - 1, which fits an unsigned 64-bit integer but is above the signed
    // maximum of 9223372036854775807.
    QTest::newRow("too large a size")
        << QByteArray(R"({"Items":[{"MediaSources":[{"Size":18446744073709551615}]}]})");
}
void TstEmbyItemsDecoder::decodingRaisesTheReadersErrors() {
    QFETCH(QByteArray, reply);
    const JsonDoc doc(reply);
    const QString decoded = errorOf([&] { EmbyItemsDecoder::itemsResult(doc.object()); });
    const QString read = errorOf([&] { api::ItemsResult::fromJson(doc.object()); });
    // Rules out "no error", which would otherwise compare equal if neither side raised anything.
    QVERIFY(decoded.startsWith(u"JSON key"));
    QCOMPARE(decoded, read);
}

// A stream that cannot be read is dropped with one warning, as before.
void TstEmbyItemsDecoder::aDroppedStreamIsLoggedOnce() {
    // Has to exist before the decoding so that the warning is captured.
    const LogCapture log;
    const JsonDoc doc(
        R"({"Items":[{"MediaSources":[{"Id":"s","MediaStreams":[{"Index":1.5},{"Index":1,"Type":"Audio"}]}]}]})");
    const domain::ItemsResult decoded = EmbyItemsDecoder::itemsResult(doc.object());
    // The stream with index 1.5 is gone while its neighbour and their source remain.
    QCOMPARE(decoded.items.at(0).mediaSources->at(0).audioStreams.size(), 1);
    // The filter goes by the text of the message, so rewording the warning means changing it here.
    // A count of 2 would mean the stream was reported by more than one reading.
    QCOMPARE(log.lines().filter(QStringLiteral("解析 MediaStream 失败: ")).size(), 1);
}

void TstEmbyItemsDecoder::largeRepliesAreDecodedInTheBackground() {
    const QByteArray body = QByteArray::fromStdString(fake_items::movieList(40).dump());
    // Guards the point of the test: a fixture that shrank below the limit would no longer count as
    // a large reply.
    QVERIFY(body.size() > JsonRead::kInlineParseLimit);
    auto pending = settle(EmbyItemsDecoder::itemsResultInBackground(body));
    QVERIFY2(!pending.failed(), qPrintable(pending.errorText()));
    const JsonDoc doc(body);
    QVERIFY(pending.value() == EmbyItemsDecoder::itemsResult(doc.object()));
    QCOMPARE(pending.value().items.size(), 40);

    // Half of a JSON object lacks its closing brace, so parsing must fail, and the error has to
    // arrive through the task.
    auto broken = settle(EmbyItemsDecoder::itemsResultInBackground(body.left(body.size() / 2)));
    QVERIFY(broken.error<JsonParseError>());
    // Valid JSON of the wrong outer kind is not an error: a list where an object is expected gives
    // an empty result, and so does the reverse for itemListInBackground below.
    auto list = settle(EmbyItemsDecoder::itemsResultInBackground("[1,2]"));
    QVERIFY(list.value().items.isEmpty());

    const QByteArray latest = QByteArray::fromStdString(
        ordered::array({fake_items::movie(1), fake_items::movie(2)}).dump());
    auto items = settle(EmbyItemsDecoder::itemListInBackground(latest));
    QCOMPARE(items.value().size(), 2);
    QCOMPARE(items.value().at(1).id, QStringLiteral("movie-2"));
    auto notAList = settle(EmbyItemsDecoder::itemListInBackground(R"({"Items":[]})"));
    QVERIFY(notAList.value().isEmpty());
}

// The class with Q_OBJECT is declared in a .cpp, so the moc output has to be included at the end,
// after the class definition.
ZIRV_TEST_MAIN(TstEmbyItemsDecoder)
#include "tst_emby_items_decoder.moc"
