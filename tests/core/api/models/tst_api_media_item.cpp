/*
 * Checks the API's media item from server JSON to its written form, to the domain item and to the
 * cache text. Most tests go through read(), which parses one item; readError() turns a raised
 * JsonTypeError into text so that its key can be checked. The written form, dumped from toJson,
 * serves as the picture of what was read. For lists, laidOut() rewrites an item's JSON with its
 * members moved, doubled or dropped, and the items of one reply must equal the same items read
 * alone. Shared sample data comes from item_fixtures::kMovie.
 */
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "core/api/models/media_item.h"
#include "core/domain/media_item.h"
#include "core/foundation/ordered_json.h"
#include "support/item_fixtures.h"
#include "support/json_doc.h"
#include "support/test_main.h"

using api::ItemsResult;
using api::MediaItem;

namespace {

// The document lives just until the return, so the item handed back must not point into it.
MediaItem read(const QByteArray& text) {
    JsonDoc doc(text);
    return MediaItem::fromJson(doc.object());
}

// The text of the type error the reading raises, "" when it reads.
QString readError(const QByteArray& text) {
    // Other exceptions pass through and fail the test, so an empty result does mean that the item
    // was read.
    try {
        read(text);
    } catch (const JsonTypeError& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// How a reply lays out the members of its objects, at every depth.
enum class Layout { AsSent, Reversed, PairsSwapped, UnknownBetween, Duplicated, SomeMissing };

// The same value of the same kind, changed: taken instead of the first of
// its name, it would read differently.
nlohmann::ordered_json changed(const nlohmann::ordered_json& v) {
    // The result keeps its JSON kind so that a reader taking the duplicate raises no type error
    // and is caught by the value: "mkv" becomes "mkv!", 1920 becomes 1921.
    if (v.is_string())
        return v.get<std::string>() + "!";
    // This has to stand before the is_number test, which is true of integers as well and would
    // turn 1920 into the real 1921.0.
    if (v.is_number_integer())
        return v.get<int64_t>() + 1;
    if (v.is_number())
        return v.get<double>() + 1;
    if (v.is_boolean())
        return !v.get<bool>();
    // Lists and objects are emptied, so one that was empty already comes back equal, and its
    // duplicate cannot show which of the two was read.
    if (v.is_array())
        return nlohmann::ordered_json::array();
    if (v.is_object())
        return nlohmann::ordered_json::object();
    // What is left here is null, which stays null.
    return v;
}

// The JSON text of `j` with the members of each object (but the free maps)
// laid out so; written by hand, as a member twice is no JSON value of
// nlohmann's.
std::string laidOut(const nlohmann::ordered_json& j, Layout layout) {
    // A list keeps its order whatever the layout; just the objects inside it are laid out anew.
    // The opening bracket makes out one character long, so a size above 1 means an element was
    // written and a comma is due.
    if (j.is_array()) {
        std::string out = "[";
        for (const auto& e : j)
            out += (out.size() > 1 ? "," : "") + laidOut(e, layout);
        return out + "]";
    }
    if (!j.is_object())
        return j.dump();
    // Names and values are held as finished JSON text in a vector, since a map could hold neither
    // a repeated name nor a chosen order.
    std::vector<std::pair<std::string, std::string>> members;
    int i = 0;
    for (const auto& [key, value] : j.items()) {
        // Dumping the name as a JSON string adds the quotes and escapes it, so it can be joined to
        // the text as it is.
        const std::string name = nlohmann::ordered_json(key).dump();
        // The unknown member stands before the real one and carries the same value, so a reader
        // going by position alone would take it without noticing. The counter keeps the names
        // apart: Unread0, Unread1 and so on.
        if (layout == Layout::UnknownBetween)
            members.emplace_back("\"Unread" + std::to_string(i) + "\"", value.dump());
        // The members of a free map are its entries, kept in order: as sent.
        const bool map = key == "ProviderIds" || key == "RequiredHttpHeaders";
        // SomeMissing leaves out the members at positions 1, 4, 7 and so on. For an item starting
        // with Id, Name, Type, Overview, Path, the name and the path go.
        if (layout != Layout::SomeMissing || i % 3 != 1)
            members.emplace_back(name, laidOut(value, map ? Layout::AsSent : layout));
        // The changed copy follows the true member, so a reader that lets the last one win gets a
        // different value.
        if (layout == Layout::Duplicated)
            members.emplace_back(name, changed(value).dump());
        // Counts the members of the source object, also those left out, so the pattern of gaps
        // does not shift.
        ++i;
    }
    // The nested objects were reversed by the recursion already; this turns round just the members
    // of this object. The pair swap below exchanges 0 with 1 and 2 with 3, and leaves the last one
    // of an odd count where it is.
    if (layout == Layout::Reversed)
        std::reverse(members.begin(), members.end());
    // Neighbours mostly of one kind (texts): a slot taken for its
    // neighbour's would read without a fault.
    for (size_t m = 0; layout == Layout::PairsSwapped && m + 1 < members.size(); m += 2)
        std::swap(members[m], members[m + 1]);
    std::string out = "{";
    for (const auto& [name, value] : members)
        out += (out.size() > 1 ? "," : "") + name + ":" + value;
    return out + "}";
}

}  // namespace

class TstApiMediaItem : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsAndWrites_data();
    void readsAndWrites();
    void failingReplies_data();
    void failingReplies();
    void theFirstFaultInReadingOrderIsRaised_data();
    void theFirstFaultInReadingOrderIsRaised();
    void integersBeyondTheSignedRange_data();
    void integersBeyondTheSignedRange();
    void playPositionMerge_data();
    void playPositionMerge();
    void dates_data();
    void dates();
    void chaptersAndCounts();
    void writtenFormReadsBackAsFirstRead();
    void copyWithKeepsOnlyTheListedFields();
    void directorsAreExactMatches();
    void listItemsReadAsAlone_data();
    void listItemsReadAsAlone();
    void itemsResult_data();
    void itemsResult();
    void toDomainMapsFields();
    void streamsSurviveIntoTheCacheAndBack();
    void toDomainSourceAgreesWithTheDomainReader();
};

// Each row: an item object and the written form of what was read.
void TstApiMediaItem::readsAndWrites_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("written");
    // The least an item writes: three empty texts and a play state with two nulls. The rows below
    // repeat this frame and differ in the keys under test.
    QTest::newRow("empty item writes null play state")
        << QByteArray("{}")
        << QByteArray(
               R"({"Id":"","Name":"","Type":"","UserData":{"PlayCount":null,"UnplayedItemCount":null}})");
    QTest::newRow("empty backdrop list gives none")
        << QByteArray(R"({"BackdropImageTags":[]})")
        << QByteArray(
               R"({"Id":"","Name":"","Type":"","UserData":{"PlayCount":null,"UnplayedItemCount":null}})");
    // Only the first tag of the list is kept, and it is written under the singular key
    // BackdropImageTag.
    QTest::newRow("first backdrop of the list")
        << QByteArray(R"({"BackdropImageTags":["a","b"]})")
        << QByteArray(
               R"({"Id":"","Name":"","Type":"","BackdropImageTag":"a","UserData":{"PlayCount":null,"UnplayedItemCount":null}})");
    // A text in place of the list is passed over, while a list whose first element is no text
    // fails, as failingReplies has it.
    QTest::newRow("backdrop list that is no list is ignored")
        << QByteArray(R"({"BackdropImageTags":"a"})")
        << QByteArray(
               R"({"Id":"","Name":"","Type":"","UserData":{"PlayCount":null,"UnplayedItemCount":null}})");
    // p1 and t1 beat p2 and t2. No ImageTags object is written, because there is no logo, banner
    // or disc to go into it.
    QTest::newRow("separate tag keys win over ImageTags")
        << QByteArray(
               R"({"PrimaryImageTag":"p1","ImageTags":{"Primary":"p2","Thumb":"t2"},"ThumbImageTag":"t1"})")
        << QByteArray(
               R"({"Id":"","Name":"","Type":"","PrimaryImageTag":"p1","ThumbImageTag":"t1","UserData":{"PlayCount":null,"UnplayedItemCount":null}})");
    // An empty parent list counts as none, so the series list is taken; it is written under the
    // parent's key.
    QTest::newRow("series backdrop from parent then series list")
        << QByteArray(R"({"ParentBackdropImageTags":[],"SeriesBackdropImageTags":["s"]})")
        << QByteArray(
               R"({"Id":"","Name":"","Type":"","ParentBackdropImageTags":["s"],"UserData":{"PlayCount":null,"UnplayedItemCount":null}})");
    // Of five elements two remain: the text "A" and the object named "B". The number, the empty
    // text and the object without a name are dropped, and the id of B is not written.
    QTest::newRow("studios: texts, object names, others and empties dropped")
        << QByteArray(R"({"Studios":["A",{"Name":"B","Id":"1"},5,"",{"Id":"2"}]})")
        << QByteArray(
               R"({"Id":"","Name":"","Type":"","UserData":{"PlayCount":null,"UnplayedItemCount":null},"Studios":[{"Name":"A"},{"Name":"B"}]})");
    // Ratings are lenient: the text "8.1" is not parsed but counts as missing, and the integer 8
    // is written as 8.0.
    QTest::newRow("rating text is ignored, integer rating is real")
        << QByteArray(R"({"CommunityRating":"8.1","CriticRating":8})")
        << QByteArray(
               R"({"Id":"","Name":"","Type":"","CriticRating":8.0,"UserData":{"PlayCount":null,"UnplayedItemCount":null}})");
    // The empty Tags list is written as an empty list, which tells it from a list that was not
    // sent.
    QTest::newRow("genres, tags and provider ids in text form")
        << QByteArray(R"({"Genres":["Drama",7],"Tags":[],"ProviderIds":{"Tmdb":603,"Imdb":"tt1"}})")
        << QByteArray(
               R"({"Id":"","Name":"","Type":"","Genres":["Drama","7"],"Tags":[],"UserData":{"PlayCount":null,"UnplayedItemCount":null},"ProviderIds":{"Tmdb":"603","Imdb":"tt1"}})");
    // The 3 is not dropped but becomes a person with empty fields, so the number of credits stays
    // as sent. The second person's tag is found in ImageTags and written in both places.
    QTest::newRow("non-object people read as empty people")
        << QByteArray(R"({"People":[3,{"Name":"A","ImageTags":{"Primary":"x"}}]})")
        << QByteArray(
               R"({"Id":"","Name":"","Type":"","UserData":{"PlayCount":null,"UnplayedItemCount":null},"People":[{"Id":"","Name":"","Type":""},{"Id":"","Name":"A","Type":"","PrimaryImageTag":"x","ImageTags":{"Primary":"x"}}]})");
    // The banner comes from its own key and the disc from ImageTags; both end up in the written
    // ImageTags object.
    QTest::newRow("banner and disc without a logo go into ImageTags")
        << QByteArray(R"({"BannerImageTag":"b","ImageTags":{"Disc":"d"}})")
        << QByteArray(
               R"({"Id":"","Name":"","Type":"","ImageTags":{"Banner":"b","Disc":"d"},"UserData":{"PlayCount":null,"UnplayedItemCount":null}})");
    // A logo brings the primary tag into ImageTags as well, beside its own key, and the light logo
    // is also written as LogoLightImageTag. Without a logo the primary tag stays out, as the rows
    // above show.
    QTest::newRow("logo writes the ImageTags object")
        << QByteArray(
               R"({"PrimaryImageTag":"p","ImageTags":{"Logo":"l","LogoLight":"ll"},"BannerImageTag":"b"})")
        << QByteArray(
               R"({"Id":"","Name":"","Type":"","PrimaryImageTag":"p","ImageTags":{"Primary":"p","Logo":"l","LogoLight":"ll","Banner":"b"},"UserData":{"PlayCount":null,"UnplayedItemCount":null},"LogoLightImageTag":"ll"})");
    // A list sent empty and a list not sent are two different states; these empty ones must come
    // out again, whereas the empty item above writes none of them.
    QTest::newRow("empty lists are written as read")
        << QByteArray(
               R"({"People":[],"Studios":[],"ExternalUrls":[],"MediaSources":[],"ProviderIds":{}})")
        << QByteArray(
               R"({"Id":"","Name":"","Type":"","UserData":{"PlayCount":null,"UnplayedItemCount":null},"People":[],"Studios":[],"ExternalUrls":[],"ProviderIds":{},"MediaSources":[]})");
    QTest::newRow("play state that is no object counts as missing")
        << QByteArray(R"({"UserData":"x"})")
        << QByteArray(
               R"({"Id":"","Name":"","Type":"","UserData":{"PlayCount":null,"UnplayedItemCount":null}})");
    // The numeric studio ids are not read, so they cause no type error. A null name counts like no
    // name, and just Warner is left.
    QTest::newRow("server studios are name and id objects")
        << QByteArray(R"({"Studios":[{"Name":"Warner","Id":12},{"Name":null,"Id":3},{"Id":4}]})")
        << QByteArray(
               R"({"Id":"","Name":"","Type":"","UserData":{"PlayCount":null,"UnplayedItemCount":null},"Studios":[{"Name":"Warner"}]})");
    // Here nothing is dropped, unlike in the studios: null becomes the text "null" and an object
    // becomes its own JSON text.
    QTest::newRow("mixed text lists keep every element in text form")
        << QByteArray(
               R"({"Tags":["a",5,null,{"Name":"x"}],"Genres":["g",true],"Taglines":[1.5,"t"]})")
        << QByteArray(
               R"({"Id":"","Name":"","Type":"","Genres":["g","true"],"Tags":["a","5","null","{\"Name\":\"x\"}"],"Taglines":["1.5","t"],"UserData":{"PlayCount":null,"UnplayedItemCount":null}})");
    // The later Name is a number and would fail if it were checked. The first Type is null and
    // decides, so the type stays empty although "Movie" follows.
    QTest::newRow("first of a repeated name counts")
        << QByteArray(R"({"Name":"a","Name":5,"Type":null,"Type":"Movie"})")
        << QByteArray(
               R"({"Id":"","Name":"a","Type":"","UserData":{"PlayCount":null,"UnplayedItemCount":null}})");
    // RecursiveItemCount settles the count, so the wrong type of TotalItemCount is not met and
    // raises nothing.
    QTest::newRow("a fallback count of another type is not read")
        << QByteArray(R"({"TotalItemCount":"x","RecursiveItemCount":4})")
        << QByteArray(
               R"({"Id":"","Name":"","Type":"","UserData":{"PlayCount":null,"UnplayedItemCount":null},"RecursiveItemCount":4})");
    // The number 7 as banner tag is treated like null here: both keys give way to ImageTags
    // instead of failing the item.
    QTest::newRow("null tag keys fall back to ImageTags")
        << QByteArray(
               R"({"ImageTags":{"Primary":"x","Banner":"b","Logo":"l"},"PrimaryImageTag":null,"BannerImageTag":7})")
        << QByteArray(
               R"({"Id":"","Name":"","Type":"","PrimaryImageTag":"x","ImageTags":{"Primary":"x","Logo":"l","Banner":"b"},"UserData":{"PlayCount":null,"UnplayedItemCount":null}})");
    // The Role of null hides the "R" after it, so no role is written; the name is "A" and not "B".
    QTest::newRow("a credit's first member of a name counts, null counts as missing")
        << QByteArray(
               R"({"People":[{"Name":"A","Name":"B","Role":null,"Role":"R","Type":"Actor","ImageTags":{"Primary":"t"}}]})")
        << QByteArray(
               R"({"Id":"","Name":"","Type":"","UserData":{"PlayCount":null,"UnplayedItemCount":null},"People":[{"Id":"","Name":"A","Type":"Actor","PrimaryImageTag":"t","ImageTags":{"Primary":"t"}}]})");
    // ImageTags of this form fail a credit that has no tag of its own, see failingReplies. The own
    // tag has to be looked at first for this row to read.
    QTest::newRow("a credit's own tag leaves its image tags unread")
        << QByteArray(R"({"People":[{"Id":"p","PrimaryImageTag":"own","ImageTags":[1]}]})")
        << QByteArray(
               R"({"Id":"","Name":"","Type":"","UserData":{"PlayCount":null,"UnplayedItemCount":null},"People":[{"Id":"p","Name":"","Type":"","PrimaryImageTag":"own","ImageTags":{"Primary":"own"}}]})");
    QTest::newRow("equal genre and studio lists of two items read alike")
        << QByteArray(R"({"Genres":["Drama","Crime"],"Studios":["A",{"Name":"B"}],"Tags":["x"]})")
        << QByteArray(
               R"({"Id":"","Name":"","Type":"","Genres":["Drama","Crime"],"Tags":["x"],"UserData":{"PlayCount":null,"UnplayedItemCount":null},"Studios":[{"Name":"A"},{"Name":"B"}]})");
    QTest::newRow("file facts")
        << QByteArray(
               R"({"FileName":"a.mkv","Container":"mkv","Width":1920,"Height":800,"Bitrate":5,"Size":9,"VideoCodec":"hevc","AudioCodec":"aac","AverageFrameRate":23.976})")
        << QByteArray(
               R"({"Id":"","Name":"","Type":"","UserData":{"PlayCount":null,"UnplayedItemCount":null},"FileName":"a.mkv","Container":"mkv","Width":1920,"Height":800,"Bitrate":5,"Size":9,"VideoCodec":"hevc","AudioCodec":"aac","AverageFrameRate":23.976})");
}

void TstApiMediaItem::readsAndWrites() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, written);
    // Both sides are dumped JSON text, so a key written too many or too few shows up as a
    // difference.
    QCOMPARE(dumped(read(input).toJson()), normalised(written));
}

void TstApiMediaItem::failingReplies_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("numeric id") << QByteArray(R"({"Id":123})");
    // 1999.0 is a whole number by value but a real in JSON, and an integer key does not accept it.
    QTest::newRow("fractional year") << QByteArray(R"({"ProductionYear":1999.0})");
    QTest::newRow("non-text first backdrop") << QByteArray(R"({"BackdropImageTags":[7]})");
    QTest::newRow("ImageTags not an object") << QByteArray(R"({"ImageTags":["p"]})");
    QTest::newRow("ImageTags value not a text") << QByteArray(R"({"ImageTags":{"Primary":5}})");
    QTest::newRow("played as text") << QByteArray(R"({"UserData":{"Played":"true"}})");
    // A fault in a source reaches the item, whereas a fault in one of its streams costs just that
    // stream, as the tables below show.
    QTest::newRow("media source of a wrong type fails the item")
        << QByteArray(R"({"MediaSources":[{"Id":7}]})");
    QTest::newRow("person name number") << QByteArray(R"({"People":[{"Name":1}]})");
    QTest::newRow("chapter start text")
        << QByteArray(R"({"Chapters":[{"StartPositionTicks":"0"}]})");
    QTest::newRow("credit image tags not an object")
        << QByteArray(R"({"People":[{"Name":"A","ImageTags":[1]}]})");
    QTest::newRow("credit primary tag in image tags not a text")
        << QByteArray(R"({"People":[{"ImageTags":{"Primary":1}}]})");
    // A marker type that is a text but unknown reads as a plain chapter, see chaptersAndCounts; a
    // number is a type error.
    QTest::newRow("chapter marker type not a text")
        << QByteArray(R"({"Chapters":[{"Name":"a","MarkerType":1}]})");
}

void TstApiMediaItem::failingReplies() {
    QFETCH(QByteArray, input);
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, read(input));
}

// With several faults, the one the reading meets first in its own order of
// keys decides, wherever the members stand in the object.
void TstApiMediaItem::theFirstFaultInReadingOrderIsRaised_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("key");
    // Path stands first in the text and is wrong too, yet the error must name Id.
    QTest::newRow("id before path") << QByteArray(R"({"Path":7,"Id":5})") << "Id";
    // The image tags are read ahead of the id, so this row has the reverse outcome although Id
    // stands first.
    QTest::newRow("image tags before id")
        << QByteArray(R"({"Id":5,"ImageTags":[1]})") << "ImageTags";
    // The key named is the inner one at fault. "Id" can just come from the source here, while a
    // chapter read first would give "Name".
    QTest::newRow("sources before chapters")
        << QByteArray(R"({"Chapters":[{"Name":1}],"MediaSources":[{"Id":7}]})") << "Id";
    QTest::newRow("the play state before people")
        << QByteArray(R"({"UserData":{"PlayCount":"1"},"People":[{"Role":2}]})") << "PlayCount";
    // The bad Index is swallowed with its stream and must not end the reading or be reported, so
    // the error that appears is that of Etag.
    QTest::newRow("a later fault after a stream that is dropped")
        << QByteArray(R"({"MediaSources":[{"MediaStreams":[{"Index":"x"}]}],"Etag":1})") << "Etag";
}

void TstApiMediaItem::theFirstFaultInReadingOrderIsRaised() {
    QFETCH(QByteArray, input);
    QFETCH(QString, key);
    const QString error = readError(input);
    // The message has to begin with the key in quotes; the closing quote keeps a longer key with
    // the same beginning from matching.
    QVERIFY2(error.startsWith(QStringLiteral("JSON key \"%1\"").arg(key)), qPrintable(error));
}

// Integers above the signed 64-bit range fail the item where a wrong type
// would (naming the key), count as missing where the key is lenient, and drop
// only the stream inside a source, as any unreadable stream is dropped. Each
// row: an item and either "error:" with the key or the written form of what was read.
void TstApiMediaItem::integersBeyondTheSignedRange_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("outcome");
    // A member without the braces around it, to be spliced into the expected items below.
    const QByteArray emptyUserData = R"("UserData":{"PlayCount":null,"UnplayedItemCount":null})";
    // The first is 2^64 - 1, the largest unsigned 64-bit value; the second is 2^63, one more than
    // the signed range holds. Cast to signed they would turn into -1 and the lowest value, so a
    // silent wrap must not pass as a reading.
    for (const char* big : {"18446744073709551615", "9223372036854775808"}) {
        const QByteArray v(big);
        // The number is part of the row name, as both values go through the same rows.
        auto row = [&](const char* what, const QByteArray& input, const QByteArray& outcome) {
            QTest::addRow("%s %s", what, big) << input << outcome;
        };
        row("Size", R"({"Size":)" + v + "}", "error:Size");
        row("Width", R"({"Width":)" + v + "}", "error:Width");
        row("RunTimeTicks", R"({"RunTimeTicks":)" + v + "}", "error:RunTimeTicks");
        row("position in UserData", R"({"UserData":{"PlaybackPositionTicks":)" + v + "}}",
            "error:PlaybackPositionTicks");
        row("play count", R"({"UserData":{"PlayCount":)" + v + "}}", "error:PlayCount");
        // The position at the top level is lenient: too large a value counts as missing, and the
        // inner 9 stays. The same value inside UserData fails the item, as the row above has it.
        row("top-level position changes nothing",
            R"({"PlaybackPositionTicks":)" + v + R"(,"UserData":{"PlaybackPositionTicks":9}})",
            R"({"Id":"","Name":"","Type":"","UserData":{"PlayCount":null,"PlaybackPositionTicks":9,"UnplayedItemCount":null}})");
        row("source Size", R"({"MediaSources":[{"Id":"s","Size":)" + v + "}]}", "error:Size");
        // The stream with the large Index goes; its source and the audio stream with Index 1
        // remain.
        row("stream Index drops the stream",
            R"({"MediaSources":[{"Id":"s","MediaStreams":[{"Index":)" + v +
                R"(,"Type":"Video"},{"Index":1,"Type":"Audio"}]}]})",
            R"({"Id":"","Name":"","Type":"",)" + emptyUserData +
                R"(,"MediaSources":[{"Id":"s","Name":"","MediaStreams":[{"Index":1,"Type":"Audio"}]}]})");
        row("chapter start", R"({"Chapters":[{"StartPositionTicks":)" + v + "}]}",
            "error:StartPositionTicks");
    }
    // The two ends of the signed range, 2^63 - 1 and -2^63, must come through unchanged, so the
    // limit may not be drawn one too tight.
    QTest::newRow("largest signed value reads")
        << QByteArray(R"({"Size":9223372036854775807,"Width":-9223372036854775808})")
        << QByteArray(R"({"Id":"","Name":"","Type":"",)" + emptyUserData +
                      R"(,"Width":-9223372036854775808,"Size":9223372036854775807})");
}

void TstApiMediaItem::integersBeyondTheSignedRange() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, outcome);
    if (outcome.startsWith("error:")) {
        const QString error = readError(input);
        // "error:" is six characters long, so mid(6) leaves the key, for example Size, which is
        // then looked for in quotes.
        const QString key = QStringLiteral("\"%1\"").arg(QString::fromUtf8(outcome.mid(6)));
        QVERIFY2(error.contains(key), qPrintable(error));
        QVERIFY2(error.contains(u"64-bit signed range"), qPrintable(error));
        // The item cannot be read, so going on to the comparison below would throw.
        return;
    }
    QCOMPARE(dumped(read(input).toJson()), normalised(outcome));
}

void TstApiMediaItem::playPositionMerge_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<std::optional<int64_t>>("position");
    QTest::addColumn<std::optional<bool>>("played");
    // The top-level 5 replaces the inner 9, but the rest of the play state, here Played, must
    // survive the merge.
    QTest::newRow("top level replaces")
        << QByteArray(
               R"({"PlaybackPositionTicks":5,"UserData":{"PlaybackPositionTicks":9,"Played":true}})")
        << std::optional<int64_t>(5) << std::optional<bool>(true);
    // A top-level 0 does not count as a position; taking it would wipe out the 9.
    QTest::newRow("zero keeps inner")
        << QByteArray(R"({"PlaybackPositionTicks":0,"UserData":{"PlaybackPositionTicks":9}})")
        << std::optional<int64_t>(9) << std::optional<bool>();
    // No UserData was sent, so the play state is created to hold the 7, and played stays unset
    // instead of becoming false.
    QTest::newRow("top level without play state builds one")
        << QByteArray(R"({"PlaybackPositionTicks":7})") << std::optional<int64_t>(7)
        << std::optional<bool>();
    // The text "7" is neither parsed nor an error; the inner 2 stands.
    QTest::newRow("non-integer top level ignored")
        << QByteArray(R"({"PlaybackPositionTicks":"7","UserData":{"PlaybackPositionTicks":2}})")
        << std::optional<int64_t>(2) << std::optional<bool>();
}

void TstApiMediaItem::playPositionMerge() {
    QFETCH(QByteArray, input);
    QFETCH(std::optional<int64_t>, position);
    QFETCH(std::optional<bool>, played);
    const MediaItem item = read(input);
    // Guards the two lines below, which go through the optional play state.
    QVERIFY(item.userData);
    QCOMPARE(item.userData->playbackPositionTicks, position);
    QCOMPARE(item.userData->played, played);
}

void TstApiMediaItem::dates_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("iso");  // "" for none
    // Dates are lenient: an empty text, an unreadable text and a number give no date and raise no
    // error.
    QTest::newRow("empty") << QByteArray(R"({"DateCreated":""})") << QString();
    QTest::newRow("unparsable") << QByteArray(R"({"DateCreated":"soon"})") << QString();
    QTest::newRow("number") << QByteArray(R"({"DateCreated":5})") << QString();
    // Seven fraction digits are cut to six, not rounded: .1234567 gives .123456, where rounding
    // would give .123457.
    QTest::newRow("seven digits and Z")
        << QByteArray(R"({"DateCreated":"2024-01-02T03:04:05.1234567Z"})")
        << QStringLiteral("2024-01-02T03:04:05.123456Z");
}

void TstApiMediaItem::dates() {
    QFETCH(QByteArray, input);
    QFETCH(QString, iso);
    const MediaItem item = read(input);
    // An empty iso column asks for no date at all, so a wrongly accepted text fails here before
    // the date is looked at.
    QCOMPARE(item.dateCreated.has_value(), !iso.isEmpty());
    if (item.dateCreated) {
        QVERIFY(item.dateCreated->isUtc());
        QCOMPARE(item.dateCreated->toIso8601(), iso);
    }
}

void TstApiMediaItem::chaptersAndCounts() {
    const MediaItem item = read(R"({"RecursiveItemCount":4,"TotalItemCount":9,"UnplayedItemCount":2,
        "Chapters":[{"Name":"a","MarkerType":"introstart"},{"Name":"b","MarkerType":"CreditsStart",
        "StartPositionTicks":5,"EndPositionTicks":6,"ImageTag":"t"},7]})");
    // RecursiveItemCount 4 is preferred to TotalItemCount 9; the latter is taken when it stands
    // alone, as the last check of this part shows.
    QCOMPARE(item.totalCount, std::optional<int64_t>(4));
    QCOMPARE(item.unplayedItemCount, std::optional<int64_t>(2));
    // The element 7 is no object but is kept as an empty chapter, so the three positions match
    // those sent.
    QCOMPARE(item.chapters->size(), 3);
    // "introstart" is not matched regardless of case, and an unknown marker falls back to chapter.
    QCOMPARE((*item.chapters)[0].markerType, api::MarkerType::chapter);
    QCOMPARE((*item.chapters)[1].markerType, api::MarkerType::creditsStart);
    QCOMPARE((*item.chapters)[1].endPositionTicks, std::optional<int64_t>(6));
    QCOMPARE((*item.chapters)[2].name, QString());
    QCOMPARE(read(R"({"TotalItemCount":9})").totalCount, std::optional<int64_t>(9));

    // The first member of a name counts; null counts as missing.
    const MediaItem twice = read(R"({"Chapters":[{"Name":"a","Name":"b","MarkerType":null,
        "MarkerType":"IntroEnd","ImageTag":null,"StartPositionTicks":3,"StartPositionTicks":4}]})");
    QCOMPARE(twice.chapters->size(), 1);
    const api::Chapter& c = twice.chapters->at(0);
    QCOMPARE(c.name, QStringLiteral("a"));
    // The first MarkerType is null, so the default applies and the "IntroEnd" after it is not
    // used.
    QCOMPARE(c.markerType, api::MarkerType::chapter);
    QCOMPARE(c.imageTag, std::nullopt);
    // The first of the two positions, 3, is the one that counts.
    QCOMPARE(c.startPositionTicks, int64_t(3));
}

void TstApiMediaItem::writtenFormReadsBackAsFirstRead() {
    const MediaItem item = read(item_fixtures::kMovie);
    JsonDoc written(item.toJson());
    const MediaItem back = MediaItem::fromJson(written.object());

    // Makes sure the fixture carries chapters and a banner; if both were absent, the equality
    // below would say nothing about them.
    QVERIFY(item.chapters && item.bannerImageTag);
    QVERIFY(back == item);
    // The count pins the streams down separately, since equality would also hold if both readings
    // had lost one.
    QCOMPARE(back.mediaSources->at(0).mediaStreams->size(), 5);
    // The banner is written inside ImageTags and must be found there again by the second reading.
    QCOMPARE(back.bannerImageTag, std::optional<QString>("ban"));
}

void TstApiMediaItem::copyWithKeepsOnlyTheListedFields() {
    const MediaItem item = read(item_fixtures::kMovie);
    const MediaItem copy = item.copyWith("saved-1", "Home");
    // The two arguments become the copy's server id and name.
    QCOMPARE(copy.serverId, std::optional<QString>("saved-1"));
    QCOMPARE(copy.serverName, std::optional<QString>("Home"));
    QVERIFY(copy.people == item.people);
    QVERIFY(copy.mediaSources == item.mediaSources);
    QCOMPARE(copy.providerIds, item.providerIds);
    QCOMPARE(copy.etag, item.etag);
    // These fields are left behind by the copy, so code that needs chapters or external links has
    // to use the item as it was read. The fixture does carry both: other tests read its chapters
    // and its first external link.
    QVERIFY(!copy.externalUrls && !copy.chapters && !copy.path && !copy.logoImageTag);
    QVERIFY(!copy.taglines && !copy.dateCreated && !copy.premiereDate && !copy.container);
}

void TstApiMediaItem::directorsAreExactMatches() {
    const MediaItem item =
        read(R"({"People":[{"Name":"a","Type":"director"},{"Name":"b","Type":"Director"},
        {"Name":"c","Type":"Actor"},{"Name":"d","Type":"Director"}]})");
    QStringList names;
    for (const api::People& p : item.directors())
        names << p.name;
    // "director" in lower case and the actor are passed over; the two matches keep the order of
    // the credits.
    QCOMPARE(names, (QStringList{"b", "d"}));
    // An item without a People list gives an empty list, so the optional must be checked before it
    // is walked.
    QVERIFY(read("{}").directors().isEmpty());
}

void TstApiMediaItem::listItemsReadAsAlone_data() {
    QTest::addColumn<QByteArray>("item");
    // The layout goes through the table as int and is cast back to Layout in the test.
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("sameAsSent");
    // Texts only, down to the streams: a member read into its neighbour's
    // field raises no fault that would send the item to the ordered reading.
    const QByteArray texts = R"({"Id":"m1","Name":"Heat","Type":"Movie","Overview":"LA.",
        "Path":"/m/heat.mkv","Etag":"e1","FileName":"heat.mkv","OfficialRating":"R",
        "MediaSources":[{"Id":"ms1","Name":"heat","Path":"/m/heat.mkv","Container":"mkv",
          "MediaStreams":[{"Codec":"h264","Type":"Video","Language":"und","Title":"Main"},
                          {"Codec":"dts","Type":"Audio","Language":"eng","Title":"DTS"}]}]})";
    // Two items with five layouts give ten rows; the label before the colon tells which item a
    // failing row used.
    const std::pair<const char*, QByteArray> items[] = {{"reply", item_fixtures::kMovie},
                                                        {"texts", texts}};
    for (const auto& fixture : items) {
        // The reference return type is needed so that the caller can stream the last two columns
        // into the same row.
        auto row = [&fixture](const char* what) -> QTestData& {
            return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(fixture.first, what)))
                   << fixture.second;
        };
        row("members in reverse order") << int(Layout::Reversed) << true;
        row("neighbours swapped") << int(Layout::PairsSwapped) << true;
        row("unknown members between") << int(Layout::UnknownBetween) << true;
        row("members twice, the first counts") << int(Layout::Duplicated) << true;
        // The one layout that loses data, so it must not equal the item as sent. In the texts item
        // Name, Path and OfficialRating go, and within the source Name and the whole MediaStreams
        // list.
        row("members missing") << int(Layout::SomeMissing) << false;
    }
}

// The list reader goes by the members' order in the item (source, stream)
// before; items laid out otherwise than the one before them (at every depth)
// still read exactly as each read alone, and a layout that keeps the members
// reads as the reply as sent.
void TstApiMediaItem::listItemsReadAsAlone() {
    QFETCH(QByteArray, item);
    QFETCH(int, layout);
    QFETCH(bool, sameAsSent);
    // ordered_json keeps the members as sent; the plain json type would sort them by name, and "as
    // sent" would be lost before the layouts are made.
    const auto parsed = nlohmann::ordered_json::parse(item.toStdString());
    // Also passed through laidOut, so that the two texts differ by the layout and not by spacing.
    const std::string asSent = laidOut(parsed, Layout::AsSent);
    const std::string other = laidOut(parsed, Layout(layout));
    // The order covers the changes that matter: from sent to other, from other back to sent, and
    // two of the other layout in a row. The first item has none before it to go by.
    const std::vector<std::string> items = {asSent, other, asSent, other, other, asSent};
    std::string list;
    for (const std::string& text : items)
        list += (list.empty() ? "" : ",") + text;
    const std::string reply = "{\"Items\":[" + list + "]}";
    // Built on a view of reply, a local that lives to the end of the test.
    JsonDoc doc{std::string_view(reply)};
    const ItemsResult result = ItemsResult::fromJson(doc.object());
    QCOMPARE(result.items.size(), qsizetype(items.size()));
    const MediaItem sent = read(QByteArray::fromStdString(asSent));
    const MediaItem alone = read(QByteArray::fromStdString(other));
    // With fewer than two streams there would be no stream before another whose order the reader
    // could wrongly rely on.
    QVERIFY(sent.mediaSources && sent.mediaSources->at(0).mediaStreams->size() >= 2);
    // Checks the layout itself: moved, unknown or doubled members may not change the item, and
    // left-out ones must.
    QCOMPARE(alone == sent, sameAsSent);
    // The item's text decides which of the two readings it has to equal, so a value carried over
    // from the item before shows up at its index.
    for (size_t i = 0; i < items.size(); ++i)
        QVERIFY2(result.items[qsizetype(i)] == (items[i] == asSent ? sent : alone),
                 qPrintable(QStringLiteral("item %1").arg(i)));
}

void TstApiMediaItem::itemsResult_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("total");
    // An object in place of the list gives an empty result, not an error.
    QTest::newRow("items is an object") << QByteArray(R"({"Items":{"x":1}})") << 0 << 0;
    // Without TotalRecordCount the total is the number of items read.
    QTest::newRow("no total counts items")
        << QByteArray(R"({"Items":[{"Id":"a"},{"Id":"b"}]})") << 2 << 2;
    // The server's total stands although just one item came with it, as in one page of a longer
    // list.
    QTest::newRow("server total") << QByteArray(R"({"Items":[{"Id":"a"}],"TotalRecordCount":40})")
                                  << 1 << 40;
    // The 3 becomes an empty item and is counted, so count and total agree.
    QTest::newRow("non-object element is an empty item")
        << QByteArray(R"({"Items":[3]})") << 1 << 1;
}

void TstApiMediaItem::itemsResult() {
    QFETCH(QByteArray, input);
    QFETCH(int, count);
    QFETCH(int, total);
    JsonDoc doc(input);
    const ItemsResult result = ItemsResult::fromJson(doc.object());
    QCOMPARE(result.items.size(), count);
    QCOMPARE(result.totalRecordCount, total);
    for (const MediaItem& item : result.items)
        QVERIFY(item.type.isEmpty() || !item.id.isEmpty());
    // The total is strict where Items is lenient: the text "4" fails the reading even with an
    // empty list.
    JsonDoc bad(R"({"Items":[],"TotalRecordCount":"4"})");
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, ItemsResult::fromJson(bad.object()));
}

void TstApiMediaItem::toDomainMapsFields() {
    // Goes through copyWith first, so this item has the server id but lacks the fields that the
    // copy leaves behind.
    const domain::MediaItem d = read(item_fixtures::kMovie).copyWith("s1", "Home").toDomain();
    QCOMPARE(d.type, domain::MediaType::movie);
    QCOMPARE(d.runtime, std::optional<int64_t>(170));
    QCOMPARE(d.year, std::optional<int64_t>(1995));
    QCOMPARE(d.rating, std::optional<double>(7.9));
    QCOMPARE(d.imageTag, std::optional<QString>("prim"));
    QCOMPARE(d.backdropImageTag, std::optional<QString>("bd1"));
    QVERIFY(d.isPlayed && d.isFavorite);
    QCOMPARE(d.serverId, std::optional<QString>("s1"));
    QCOMPARE(d.people->size(), 2);
    QCOMPARE(d.people->at(1).type, std::optional<QString>("Director"));
    // Chapters are absent because copyWith dropped them; nothing in the conversion may make up a
    // value for them.
    QVERIFY(!d.chapters && !d.totalCount && !d.endDate);

    // Converted without the copy, to check fields such as the external links that copyWith would
    // have removed.
    const domain::MediaItem full = read(item_fixtures::kMovie).toDomain();
    QCOMPARE(full.studios, std::optional<QStringList>(QStringList{"Warner"}));
    // The fraction has three digits even for a whole second; the date test above shows six when
    // there are microseconds.
    QCOMPARE(full.lastPlayedDate->toIso8601(), QStringLiteral("2024-05-06T07:08:09.000Z"));
    QCOMPARE(full.bannerImageTag, std::optional<QString>("ban"));
    QCOMPARE(full.externalUrls->at(0).url, QStringLiteral("https://imdb/x"));
    // Banner and disc only travel with a logo.
    const domain::MediaItem noLogo = read(R"({"BannerImageTag":"b","Type":"BoxSet"})").toDomain();
    // The API item does hold the banner, as its written form shows; it is the conversion that
    // leaves it out when there is no logo.
    QVERIFY(!noLogo.bannerImageTag);
    // BoxSet has no domain type of its own here and falls back to others.
    QCOMPARE(noLogo.type, domain::MediaType::others);
}

// The streams of a server item must reach the cache and come back from it.
void TstApiMediaItem::streamsSurviveIntoTheCacheAndBack() {
    const domain::MediaItem converted = read(item_fixtures::kMovie).toDomain();
    const domain::MediaSource& source = converted.mediaSources->at(0);
    // The video stream is optional, so it is checked before the codec is read from it.
    QVERIFY(source.videoStream);
    QCOMPARE(source.videoStream->codec, QStringLiteral("h264"));
    // One video, two audio and one subtitle stream make the four expected after the cache; the API
    // item has five, so one of them has no place in the domain source.
    QCOMPARE(source.audioStreams.size(), 2);
    QCOMPARE(source.audioStreams[0].bitrate, std::optional<int64_t>(1500000));
    QCOMPARE(source.subtitleStreams.size(), 1);
    QVERIFY(source.subtitleStreams[0].isExternal);

    const QString cached = converted.toJsonText();
    // Restored from the text alone, so a stream that toJsonText leaves out cannot slip through by
    // way of the converted item.
    const domain::MediaItem restored = domain::MediaItem::fromJsonText(cached.toStdString());
    QCOMPARE(restored.mediaSources->at(0).streams().size(), 4);
    // The count above would miss a changed field; this compares the sources in full.
    QVERIFY(restored.mediaSources == converted.mediaSources);
}

void TstApiMediaItem::toDomainSourceAgreesWithTheDomainReader() {
    const MediaItem item = read(item_fixtures::kMovie);
    for (const api::MediaSource& s : *item.mediaSources) {
        // There are two ways to a domain source: converting directly, or writing JSON and reading
        // that with the domain's own reader. They must agree, so a field added to one way has to
        // be added to the other.
        JsonDoc written(s.toJson());
        QVERIFY(api::toDomainSource(s) == domain::MediaSource::fromJson(written.object()));
    }
    // A source with nothing set checks the defaults: a value left empty by one way and filled in
    // by the other would differ here.
    const api::MediaSource bare;
    JsonDoc written(bare.toJson());
    QVERIFY(api::toDomainSource(bare) == domain::MediaSource::fromJson(written.object()));
}

ZIRV_TEST_MAIN(TstApiMediaItem)
#include "tst_api_media_item.moc"
