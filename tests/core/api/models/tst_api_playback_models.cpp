/*
 * Feeds small JSON texts to the fromJson readers of MediaStream, MediaSource and PlaybackInfo and
 * checks what comes out. The stream and source tests write the object back with toJson and compare
 * texts, so one table row covers reading, key fallback and output order together. The playback
 * tests look at the nested result instead: which sources survive, which errors escape as
 * JsonTypeError and which are only logged. Each test builds its own JsonDoc, so no state passes
 * from one to the next.
 */
#include <QTest>

#include "core/api/models/playback_models.h"
#include "core/foundation/ordered_json.h"
#include "support/json_doc.h"
#include "support/log_capture.h"
#include "support/test_main.h"

using api::MediaSource;
using api::MediaStream;
using api::PlaybackInfo;

// Qt Test finds the tests through the private slots and runs them in declaration order. A slot
// whose name ends in _data fills the table for the slot of the same name without that ending,
// which then runs once per row, so the two must be renamed together.
class TstApiPlaybackModels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void streamReadsAndWrites_data();
    void streamReadsAndWrites();
    void sourceReadsAndWrites_data();
    void sourceReadsAndWrites();
    void playbackInfoSources_data();
    void playbackInfoSources();
    void lowerCamelReplyReadsLikePascalCase();
    void writtenFormReadsBack();
    void wrongTypeOfOwnKeysFails_data();
    void wrongTypeOfOwnKeysFails();
    void droppedRecordsAreLogged();
};

// Each row: a stream object and its written form after reading ("throws" when
// the reading must fail).
void TstApiPlaybackModels::streamReadsAndWrites_data() {
    // Column names and types must match the QFETCH calls in the test slot, which look the values
    // up by name at run time.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("written");
    // Index and Type are written even when nothing was read, as 0 and an empty text. The other
    // stream keys appear only if a value was found.
    QTest::newRow("empty") << QByteArray("{}") << QByteArray(R"({"Index":0,"Type":""})");
    QTest::newRow("lower camel type and index") << QByteArray(R"({"type":"subtitle","index":3})")
                                                << QByteArray(R"({"Index":3,"Type":"Subtitle"})");
    // An empty Type counts as missing, and the lower camel twin is then turned into text whatever
    // its type, so the number 2 becomes "2". The PascalCase key is stricter: a number there
    // throws, as a later row shows.
    QTest::newRow("empty type falls back to lower camel of any type")
        << QByteArray(R"({"Type":"","type":2})") << QByteArray(R"({"Index":0,"Type":"2"})");
    QTest::newRow("capitals normalised")
        << QByteArray(R"({"Type":"VIDEO"})") << QByteArray(R"({"Index":0,"Type":"Video"})");
    // Normalising keeps one capital for the whole text, not one per word. EmbeddedImage is
    // therefore held as Embeddedimage, and a comparison with the two-capital spelling would not
    // match.
    QTest::newRow("several words keep the first capital only")
        << QByteArray(R"({"Type":"EmbeddedImage"})")
        << QByteArray(R"({"Index":0,"Type":"Embeddedimage"})");
    // The bit rate has two PascalCase spellings in input but one in output. BitRate is tried
    // first, so 640000 wins over the 1 under Bitrate.
    QTest::newRow("BitRate preferred, written as Bitrate")
        << QByteArray(R"({"Type":"Audio","BitRate":640000,"Bitrate":1})")
        << QByteArray(R"({"Index":0,"Type":"Audio","Bitrate":640000})");
    QTest::newRow("null BitRate gives Bitrate")
        << QByteArray(R"({"BitRate":null,"Bitrate":800})")
        << QByteArray(R"({"Index":0,"Type":"","Bitrate":800})");
    QTest::newRow("lower camel bitrate")
        << QByteArray(R"({"bitrate":96})") << QByteArray(R"({"Index":0,"Type":"","Bitrate":96})");
    QTest::newRow("null PascalCase takes lower camel")
        << QByteArray(R"({"Codec":null,"codec":"aac","Channels":6})")
        << QByteArray(R"({"Index":0,"Type":"","Codec":"aac","Channels":6})");
    // These fields are floating point: whole numbers are accepted and come out with a decimal
    // part, so 24 is written as 24.0 and 51 as 51.0.
    QTest::newRow("frame rates and level take any number")
        << QByteArray(R"({"AverageFrameRate":24,"RealFrameRate":23.976,"Level":51})")
        << QByteArray(
               R"({"Index":0,"Type":"","AverageFrameRate":24.0,"RealFrameRate":23.976,"Level":51.0})");
    QTest::newRow("frame rate text fails")
        << QByteArray(R"({"AverageFrameRate":"24"})") << QByteArray("throws");
    // Integer fields need an integer in the JSON text. 1.0 is refused even though its value is
    // whole.
    QTest::newRow("fractional index fails")
        << QByteArray(R"({"Index":1.0})") << QByteArray("throws");
    // 9223372036854775808 is 2^63, one more than the largest signed 64-bit value.
    QTest::newRow("Index beyond the signed 64-bit range fails")
        << QByteArray(R"({"Index":9223372036854775808})") << QByteArray("throws");
    // Forced into a signed 64-bit integer this value would wrap to -1, so a plain cast would give
    // a stream of width -1 instead of an error.
    QTest::newRow("Width of 2^64 - 1 fails")
        << QByteArray(R"({"Width":18446744073709551615})") << QByteArray("throws");
    QTest::newRow("lower camel bitrate beyond the range fails")
        << QByteArray(R"({"bitrate":18446744073709551615})") << QByteArray("throws");
    // Fallback to the twin happens for a missing or null value, not for one of the wrong type. The
    // text "1920" throws and the good number under width is not tried.
    QTest::newRow("PascalCase of wrong type fails although lower camel is fine")
        << QByteArray(R"({"Width":"1920","width":1920})") << QByteArray("throws");
    // The input holds the keys in exactly the reverse of the written order, so output that merely
    // echoed the input order would give a different text. The false values must also be written: a
    // flag that was read as false is not the same as an absent one.
    QTest::newRow("all keys in written order")
        << QByteArray(
               R"({"RefFrames":4,"ExtendedVideoSubType":"s","ExtendedVideoType":"t","VideoRange":"SDR",
            "ColorPrimaries":"bt709","ColorTransfer":"bt709","ColorSpace":"bt709","AspectRatio":"16:9",
            "PixelFormat":"yuv420p","Level":4.1,"Profile":"High","BitDepth":8,"ChannelLayout":"5.1",
            "CodecTag":"avc1","RealFrameRate":25.0,"AverageFrameRate":25.0,"IsForced":false,"SampleRate":48000,
            "Bitrate":1000,"DeliveryMethod":"External","DeliveryUrl":"/d","SubtitleLocationType":"InternalStream",
            "MimeType":"video/mp4","IsExternalUrl":false,"SupportsExternalStream":true,"IsTextSubtitleStream":false,
            "IsHearingImpaired":false,"IsExternal":false,"Channels":2,"Height":1080,"Width":1920,"IsInterlaced":false,
            "IsDefault":true,"Path":"/p","Title":"T","DisplayTitle":"DT","DisplayLanguage":"English",
            "Language":"eng","Codec":"h264","Type":"Video","Index":1})")
        << QByteArray(
               R"({"Index":1,"Type":"Video","Codec":"h264","Language":"eng","DisplayLanguage":"English",
            "DisplayTitle":"DT","Title":"T","Path":"/p","IsDefault":true,"IsInterlaced":false,"Width":1920,
            "Height":1080,"Channels":2,"IsExternal":false,"IsHearingImpaired":false,"IsTextSubtitleStream":false,
            "SupportsExternalStream":true,"IsExternalUrl":false,"MimeType":"video/mp4",
            "SubtitleLocationType":"InternalStream","DeliveryUrl":"/d","DeliveryMethod":"External","Bitrate":1000,
            "SampleRate":48000,"IsForced":false,"AverageFrameRate":25.0,"RealFrameRate":25.0,"CodecTag":"avc1",
            "ChannelLayout":"5.1","BitDepth":8,"Profile":"High","Level":4.1,"PixelFormat":"yuv420p",
            "AspectRatio":"16:9","ColorSpace":"bt709","ColorTransfer":"bt709","ColorPrimaries":"bt709",
            "VideoRange":"SDR","ExtendedVideoType":"t","ExtendedVideoSubType":"s","RefFrames":4})");
    // Members in any order: the first of a name counts, PascalCase beats its
    // lower camel twin wherever it stands, and a value that is never taken is
    // never checked.
    QTest::newRow("PascalCase after its twin wins")
        << QByteArray(R"({"codec":"x","Codec":"h264"})")
        << QByteArray(R"({"Index":0,"Type":"","Codec":"h264"})");
    // The second Channels is a text and would throw if it were read, so this row also shows that
    // later duplicates are left unchecked.
    QTest::newRow("first of a repeated name counts")
        << QByteArray(R"({"Codec":"a","Channels":2,"Codec":"b","Channels":"x"})")
        << QByteArray(R"({"Index":0,"Type":"","Codec":"a","Channels":2})");
    // The search for Codec stops at its first occurrence. That one is null, there is no codec twin
    // to fall back on, and so "b" is not used and no Codec is written.
    QTest::newRow("a null first of a repeated name counts as missing")
        << QByteArray(R"({"Codec":null,"Codec":"b"})") << QByteArray(R"({"Index":0,"Type":""})");
    QTest::newRow("twin of another type under a PascalCase value is not read")
        << QByteArray(R"({"codec":5,"Codec":"h264","index":"x","Index":2})")
        << QByteArray(R"({"Index":2,"Type":"","Codec":"h264"})");
    // The lower camel fallback is spelled bitrate, with no twin for the BitRate spelling, so this
    // 5 is ignored without an error.
    QTest::newRow("lower camel bitRate is not a key")
        << QByteArray(R"({"bitRate":5})") << QByteArray(R"({"Index":0,"Type":""})");
    QTest::newRow("Type of another type fails though type is a text")
        << QByteArray(R"({"Type":7,"type":"video"})") << QByteArray("throws");
    // Lower-casing has to work on characters, not on ASCII letters alone, which would leave the
    // last letter as a capital and give "ÉtÉ".
    QTest::newRow("non-ASCII type lower-cased as a whole")
        << QByteArray(R"({"Type":"ÉTÉ"})") << QByteArray(R"({"Index":0,"Type":"Été"})");
}

void TstApiPlaybackModels::streamReadsAndWrites() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, written);
    JsonDoc doc(input);
    // The marker cannot clash with a real expectation, since every other row expects a JSON
    // object. The document is built before the check, so an exception from building it would not
    // be taken for the expected one.
    if (written == "throws") {
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, MediaStream::fromJson(doc.object()));
        return;
    }
    // The long rows contain line breaks and indentation that belong to the test source, not to the
    // expected output, so both sides pass through a helper before they are compared.
    QCOMPARE(dumped(MediaStream::fromJson(doc.object()).toJson()), normalised(written));
}

void TstApiPlaybackModels::sourceReadsAndWrites_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("written");
    // The stream list is optional: a source without one writes no MediaStreams key, while an empty
    // list further down is written as [].
    QTest::newRow("no stream list has none and writes none")
        << QByteArray(R"({"Id":"s"})") << QByteArray(R"({"Id":"s","Name":""})");
    // The object under MediaStreams is neither null nor missing, so it is the value taken and
    // mediaStreams is not tried. Not being a list, it then leaves the source without streams and
    // raises no error.
    QTest::newRow("a stream value that is no list hides its twin")
        << QByteArray(R"({"MediaStreams":{"x":1},"mediaStreams":[{"Index":1}]})")
        << QByteArray(R"({"Id":"","Name":""})");
    QTest::newRow("null stream list takes the twin")
        << QByteArray(R"({"mediaStreams":[{"index":1,"type":"audio"}],"MediaStreams":null})")
        << QByteArray(R"({"Id":"","Name":"","MediaStreams":[{"Index":1,"Type":"Audio"}]})");
    QTest::newRow("stream lists under both names: the PascalCase one, whichever comes first")
        << QByteArray(
               R"({"mediaStreams":[{"index":1,"type":"audio"}],"MediaStreams":[{"Index":2,"Type":"Video"}]})")
        << QByteArray(R"({"Id":"","Name":"","MediaStreams":[{"Index":2,"Type":"Video"}]})");
    QTest::newRow("lower camel headers are not read")
        << QByteArray(R"({"requiredHttpHeaders":{"a":1},"id":"l","Id":"p"})")
        << QByteArray(R"({"Id":"p","Name":""})");
    QTest::newRow("empty stream list is written as []")
        << QByteArray(R"({"Id":"s","MediaStreams":[]})")
        << QByteArray(R"({"Id":"s","Name":"","MediaStreams":[]})");
    QTest::newRow("stream list that is no list counts as missing")
        << QByteArray(R"({"Id":"s","MediaStreams":{"Index":1}})")
        << QByteArray(R"({"Id":"s","Name":""})");
    // Errors are contained per element: 1 is no object, {"Index":"x"} fails to read, and the third
    // stream is kept. The source itself still succeeds.
    QTest::newRow("bad and non-object streams dropped, the others kept")
        << QByteArray(R"({"Id":"s","mediaStreams":[1,{"Index":"x"},{"Index":2,"Type":"audio"}]})")
        << QByteArray(R"({"Id":"s","Name":"","MediaStreams":[{"Index":2,"Type":"Audio"}]})");
    QTest::newRow("null Path takes lower camel path")
        << QByteArray(R"({"Id":"s","Path":null,"path":"/m.mkv"})")
        << QByteArray(R"({"Id":"s","Name":"","Path":"/m.mkv"})");
    // Header values are held as text, so the number 1 is written back as "1".
    QTest::newRow("header values in text form")
        << QByteArray(R"({"RequiredHttpHeaders":{"Referer":1,"User-Agent":"X"}})")
        << QByteArray(
               R"({"Id":"","Name":"","RequiredHttpHeaders":{"Referer":"1","User-Agent":"X"}})");
    QTest::newRow("lower camel headers are not read")
        << QByteArray(R"({"requiredHttpHeaders":{"Referer":"r"}})")
        << QByteArray(R"({"Id":"","Name":""})");
    // Stricter than the stream list, where a value of the wrong kind just counts as missing.
    QTest::newRow("headers that are no object fail")
        << QByteArray(R"({"RequiredHttpHeaders":"Referer: r"})") << QByteArray("throws");
    QTest::newRow("Size of 2^64 - 1 fails")
        << QByteArray(R"({"Size":18446744073709551615})") << QByteArray("throws");
    QTest::newRow("lower camel size of 2^63 fails")
        << QByteArray(R"({"size":9223372036854775808})") << QByteArray("throws");
    QTest::newRow("Path of another type fails")
        << QByteArray(R"({"Path":5})") << QByteArray("throws");
    // Again the input is in reverse of the written order. The empty header object and the empty
    // stream list must survive as {} and [] and not be left out.
    QTest::newRow("all keys in written order")
        << QByteArray(
               R"({"Bitrate":9,"TranscodingContainer":"ts","RequiredHttpHeaders":{},"ReadAtNativeFramerate":false,
            "SupportsTranscoding":true,"SupportsDirectStream":true,"SupportsDirectPlay":true,"Protocol":"File",
            "TranscodingSubProtocol":"hls","TranscodingUrl":"/t","IsStrmOrRemote":false,"IsRemote":false,
            "DirectStreamUrl":"/d","MediaStreams":[],"Size":100,"Container":"mkv","Path":"/p","Name":"N","Id":"I"})")
        << QByteArray(
               R"({"Id":"I","Name":"N","Path":"/p","Container":"mkv","Size":100,"MediaStreams":[],
            "DirectStreamUrl":"/d","IsRemote":false,"IsStrmOrRemote":false,"TranscodingUrl":"/t",
            "TranscodingSubProtocol":"hls","Protocol":"File","SupportsDirectPlay":true,"SupportsDirectStream":true,
            "SupportsTranscoding":true,"ReadAtNativeFramerate":false,"RequiredHttpHeaders":{},
            "TranscodingContainer":"ts","Bitrate":9})");
}

// Works as the stream test does. Errors in the source's own keys leave MediaSource::fromJson as
// JsonTypeError, while errors inside its streams do not.
void TstApiPlaybackModels::sourceReadsAndWrites() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, written);
    JsonDoc doc(input);
    if (written == "throws") {
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, MediaSource::fromJson(doc.object()));
        return;
    }
    QCOMPARE(dumped(MediaSource::fromJson(doc.object()).toJson()), normalised(written));
}

void TstApiPlaybackModels::playbackInfoSources_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("sourceIds");
    QTest::newRow("non-object element skipped")
        << QByteArray(R"({"MediaSources":[1,{"Id":"s"}]})") << QStringList{"s"};
    QTest::newRow("an object instead of a list gives none")
        << QByteArray(R"({"MediaSources":{"Id":"s"}})") << QStringList{};
    // Path 5 makes MediaSource::fromJson throw, as the source table shows. PlaybackInfo must catch
    // that for each source, so "a" disappears and "b" stays.
    QTest::newRow("a source that fails is dropped")
        << QByteArray(R"({"MediaSources":[{"Id":"a","Path":5},{"Id":"b"}]})") << QStringList{"b"};
    QTest::newRow("a source whose size is beyond the signed range is dropped")
        << QByteArray(R"({"MediaSources":[{"Id":"a","Size":18446744073709551615},{"Id":"b"}]})")
        << QStringList{"b"};
    QTest::newRow("null PascalCase list takes lower camel")
        << QByteArray(R"({"MediaSources":null,"mediaSources":[{"id":"c"}]})") << QStringList{"c"};
    // Unlike the stream list of a source, the source list is not optional: a missing list and an
    // unusable one both give an empty list.
    QTest::newRow("missing") << QByteArray("{}") << QStringList{};
}

void TstApiPlaybackModels::playbackInfoSources() {
    QFETCH(QByteArray, input);
    QFETCH(QStringList, sourceIds);
    JsonDoc doc(input);
    const PlaybackInfo info = PlaybackInfo::fromJson(doc.object());
    QStringList ids;
    // Comparing the collected ids in order checks which sources were kept and that their sequence
    // is that of the reply.
    for (const MediaSource& s : info.mediaSources)
        ids << s.id;
    QCOMPARE(ids, sourceIds);
}

void TstApiPlaybackModels::lowerCamelReplyReadsLikePascalCase() {
    // The two replies differ in more than key case: the types are "Video" and "video", and
    // ErrorCode is null here but absent below. Both differences must vanish in reading for the
    // results to be equal.
    JsonDoc pascal(R"({"MediaSources":[{"Id":"m1","Path":"/a.mkv","Container":"mkv","Size":5,
        "SupportsDirectPlay":true,"MediaStreams":[{"Index":0,"Type":"Video","Codec":"hevc","Width":3840,
        "Height":2160},{"Index":1,"Type":"Audio","Codec":"eac3","Channels":6,"IsDefault":true}]}],
        "PlaySessionId":"ps","ErrorCode":null})");
    JsonDoc camel(R"({"mediaSources":[{"id":"m1","path":"/a.mkv","container":"mkv","size":5,
        "supportsDirectPlay":true,"mediaStreams":[{"index":0,"type":"video","codec":"hevc","width":3840,
        "height":2160},{"index":1,"type":"audio","codec":"eac3","channels":6,"isDefault":true}]}],
        "playSessionId":"ps"})");
    const PlaybackInfo a = PlaybackInfo::fromJson(pascal.object());
    const PlaybackInfo b = PlaybackInfo::fromJson(camel.object());
    // Two replies that both read as empty would also compare equal, so the content of one is
    // checked first. A failed QCOMPARE leaves the test, which keeps the element access below from
    // running on an empty list.
    QCOMPARE(a.mediaSources.size(), 1);
    QCOMPARE(a.mediaSources[0].mediaStreams->size(), 2);
    QCOMPARE(a.playSessionId, std::optional<QString>("ps"));
    QVERIFY(!a.errorCode);
    QVERIFY(a == b);
}

void TstApiPlaybackModels::writtenFormReadsBack() {
    // The input uses spellings that change on writing: type becomes Type with a normalised value,
    // and BitRate becomes Bitrate. Level 0 checks that a value of zero is still written and read
    // back as present.
    JsonDoc doc(R"({"Id":"m","Name":"4K","Path":"http://x/a.strm","Protocol":"Http","IsRemote":true,
        "RequiredHttpHeaders":{"Referer":"r"},"Bitrate":1,"MediaStreams":[{"Index":3,"type":"subtitle",
        "BitRate":7,"IsForced":true,"Level":0}]})");
    const MediaSource source = MediaSource::fromJson(doc.object());
    JsonDoc written(source.toJson());
    // The objects are compared, not the texts, so a field that toJson leaves out or fromJson
    // cannot read back shows up as a difference.
    QVERIFY(MediaSource::fromJson(written.object()) == source);
}

void TstApiPlaybackModels::wrongTypeOfOwnKeysFails_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("session id number") << QByteArray(R"({"PlaySessionId":5})");
    QTest::newRow("error code bool") << QByteArray(R"({"ErrorCode":true})");
    // The lower camel twin is type-checked in the same way once it is the value taken.
    QTest::newRow("lower camel error code number") << QByteArray(R"({"errorCode":1})");
}

// A wrong type in the reply's own keys fails the whole reading, whereas a bad source in its list
// is merely dropped.
void TstApiPlaybackModels::wrongTypeOfOwnKeysFails() {
    QFETCH(QByteArray, input);
    JsonDoc doc(input);
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, PlaybackInfo::fromJson(doc.object()));
}

void TstApiPlaybackModels::droppedRecordsAreLogged() {
    // Created before the reading, because the lines of interest are logged while fromJson runs.
    LogCapture logs;
    // One failure on each level: source "a" fails on Path, and in source "b" the first stream
    // fails on Width. One source with one stream must remain.
    JsonDoc doc(
        R"({"MediaSources":[{"Id":"a","Path":5},{"Id":"b","MediaStreams":[{"Width":"wide"},{"Index":1}]}]})");
    const PlaybackInfo info = PlaybackInfo::fromJson(doc.object());
    QCOMPARE(info.mediaSources.size(), 1);
    QCOMPARE(info.mediaSources[0].mediaStreams->size(), 1);
    // These texts must match the logged messages character for character, so a change to the
    // wording of the message has to be made here too.
    const QStringList sources = logs.linesContaining(QStringLiteral("解析 MediaSource 失败: "));
    const QStringList streams = logs.linesContaining(QStringLiteral("解析 MediaStream 失败: "));
    // Exactly one line per level: the dropped stream must not be reported as a failed source as
    // well. The counts also guard the [0] accesses below.
    QCOMPARE(sources.size(), 1);
    QCOMPARE(streams.size(), 1);
    // The message has to name the offending key, so that the log shows why a record was dropped.
    QVERIFY(sources[0].contains(QStringLiteral("Path")));
    QVERIFY(streams[0].contains(QStringLiteral("Width")));
}

// The class with Q_OBJECT is defined in a .cpp file, so the code moc generates for it is included
// at the very end, where the class is already complete.
ZIRV_TEST_MAIN(TstApiPlaybackModels)
#include "tst_api_playback_models.moc"
