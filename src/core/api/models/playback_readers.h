#pragma once

// The member tables of streams and sources and their one-pass readers, shared
// by the API models' readers and the item reader that maps as it reads.
//
// A one-pass reader converts each member as it meets it and gives up (false)
// at the first member of an unexpected kind, without a word. Its caller then
// reads the object again with the ordered reader, which raises the error (or
// the warning) that a reply with several faults has always raised. For every
// object the ordered reader accepts, the one-pass reader gives the same record
// or gives up.

#include <QVarLengthArray>
#include <algorithm>
#include <optional>
#include <string_view>
#include <type_traits>

#include "core/api/models/model_json.h"
#include "core/api/models/playback_models.h"
#include "core/domain/playback_info.h"
#include "core/utils/json_key_table.h"

namespace api::playback_readers {

inline constexpr auto kStreamKeys = json::keyTableWithLowerCamel({"Index",
                                                                  "Type",
                                                                  "Codec",
                                                                  "Language",
                                                                  "DisplayLanguage",
                                                                  "DisplayTitle",
                                                                  "Title",
                                                                  "Path",
                                                                  "IsDefault",
                                                                  "IsInterlaced",
                                                                  "Width",
                                                                  "Height",
                                                                  "Channels",
                                                                  "IsExternal",
                                                                  "IsHearingImpaired",
                                                                  "IsTextSubtitleStream",
                                                                  "SupportsExternalStream",
                                                                  "IsExternalUrl",
                                                                  "MimeType",
                                                                  "SubtitleLocationType",
                                                                  "DeliveryUrl",
                                                                  "DeliveryMethod",
                                                                  "BitRate",
                                                                  "Bitrate",
                                                                  "SampleRate",
                                                                  "IsForced",
                                                                  "AverageFrameRate",
                                                                  "RealFrameRate",
                                                                  "CodecTag",
                                                                  "ChannelLayout",
                                                                  "BitDepth",
                                                                  "Profile",
                                                                  "Level",
                                                                  "PixelFormat",
                                                                  "AspectRatio",
                                                                  "ColorSpace",
                                                                  "ColorTransfer",
                                                                  "ColorPrimaries",
                                                                  "VideoRange",
                                                                  "ExtendedVideoType",
                                                                  "ExtendedVideoSubType",
                                                                  "RefFrames"});

inline constexpr auto kSourceKeys = json::keyTableWithLowerCamel(
    {"Id", "Name", "Path", "Container", "Size", "MediaStreams", "DirectStreamUrl", "IsRemote",
     "IsStrmOrRemote", "TranscodingUrl", "TranscodingSubProtocol", "Protocol", "SupportsDirectPlay",
     "SupportsDirectStream", "SupportsTranscoding", "ReadAtNativeFramerate", "RequiredHttpHeaders",
     "TranscodingContainer", "Bitrate"});

using StreamTable = std::remove_const_t<decltype(kStreamKeys)>;
using SourceTable = std::remove_const_t<decltype(kSourceKeys)>;
using StreamMembers = json::Members<StreamTable>;
using SourceMembers = json::Members<SourceTable>;
using StreamOrder = json::MemberOrder<StreamTable>;

// The member orders of the sources of a list and of their streams (see
// json::MemberOrder). A source's n-th stream goes by the previous source's
// n-th, as files of one library mostly hold their streams in the same
// sequence (video, then audio, then subtitles).
struct SourceOrders {
    static constexpr size_t kStreams = 8;
    json::MemberOrder<SourceTable> source{kSourceKeys};
    StreamOrder streams[kStreams] = {StreamOrder(kStreamKeys), StreamOrder(kStreamKeys),
                                     StreamOrder(kStreamKeys), StreamOrder(kStreamKeys),
                                     StreamOrder(kStreamKeys), StreamOrder(kStreamKeys),
                                     StreamOrder(kStreamKeys), StreamOrder(kStreamKeys)};
    StreamOrder& stream(size_t n) noexcept { return streams[std::min(n, kStreams - 1)]; }
};

consteval size_t st(std::string_view name) {
    return kStreamKeys.field(name);
}
consteval size_t so(std::string_view name) {
    return kSourceKeys.field(name);
}

// "video", "VIDEO" and "Video" all give "Video".
inline QString capitalised(const QString& type) {
    if (type.isEmpty())
        return type;
    return type.left(1).toUpper() + type.mid(1).toLower();
}

// Already in the capitalised form, and plain ASCII, so capitalised() keeps it.
inline bool isCapitalised(std::string_view t) {
    if (t.empty() || !(t[0] >= 'A' && t[0] <= 'Z'))
        return false;
    for (size_t i = 1; i < t.size(); ++i) {
        if (uchar(t[i]) >= 0x80 || (t[i] >= 'A' && t[i] <= 'Z'))
            return false;
    }
    return true;
}

// The conversions of the one-pass readers: false for a value of another kind.
// They accept exactly what model_json's asText, asInteger, asBool and asReal
// accept.
[[gnu::always_inline]] inline bool toText(json::Element v, QString& out) {
    if (!v.is_string())
        return false;
    out = json::uniqueText(std::string_view(v.get_string()));
    return true;
}
[[gnu::always_inline]] inline bool toPooled(json::Element v, QString& out) {
    if (!v.is_string())
        return false;
    out = json::pooledText(std::string_view(v.get_string()));
    return true;
}
[[gnu::always_inline]] inline bool toInteger(json::Element v, int64_t& out) {
    // As JsonRead::lenientInteger, inline: an integer element within the
    // signed range (a UINT64 element holds only values beyond it).
    return v.type() == simdjson::dom::element_type::INT64 &&
           v.get_int64().get(out) == simdjson::SUCCESS;
}
[[gnu::always_inline]] inline bool toFlag(json::Element v, bool& out) {
    if (!v.is_bool())
        return false;
    out = bool(v.get_bool());
    return true;
}
[[gnu::always_inline]] inline bool toReal(json::Element v, double& out) {
    switch (v.type()) {
        case simdjson::dom::element_type::DOUBLE:
            out = double(v.get_double());
            return true;
        case simdjson::dom::element_type::INT64:
            out = double(int64_t(v.get_int64()));
            return true;
        case simdjson::dom::element_type::UINT64:
            out = double(uint64_t(v.get_uint64()));
            return true;
        default:
            return false;
    }
}

// Stores into an API field (optional) or a domain field (a plain value where
// the mapping gives a default for a missing one).
template <typename T, typename V>
[[gnu::always_inline]] inline void put(std::optional<T>& field, V&& v) {
    // The field is mostly empty still: constructed in place, no assignment.
    if (field)
        *field = std::forward<V>(v);
    else
        field.emplace(std::forward<V>(v));
}
template <typename T, typename V>
[[gnu::always_inline]] inline void put(T& field, V&& v) {
    field = std::forward<V>(v);
}

// Inlined into the readers' switches, so the conversion is a direct call.
template <typename Field, typename Convert>
[[gnu::always_inline]] inline bool take(json::Element v, Field& field, Convert convert) {
    using Value = std::conditional_t<
        std::is_invocable_r_v<bool, Convert, json::Element, QString&>, QString,
        std::conditional_t<
            std::is_invocable_r_v<bool, Convert, json::Element, int64_t&>, int64_t,
            std::conditional_t<std::is_invocable_r_v<bool, Convert, json::Element, bool&>, bool,
                               double>>>;
    Value value{};
    if (!convert(v, value))
        return false;
    put(field, std::move(value));
    return true;
}

// Where a stream's texts go: the API stream's one text block, or the domain
// stream's own fields (the short texts that repeat shared through the pool)
// and its one block of detail texts.
template <typename Stream>
struct StreamTextSink;

template <>
struct StreamTextSink<MediaStream> {
    json::TextSet<kStreamTexts>::Builder texts;
    bool take(json::Element v, MediaStream&, StreamText t) {
        if (!v.is_string())
            return false;
        texts.putUtf8(size_t(t), std::string_view(v.get_string()));
        return true;
    }
    void finish(MediaStream& s) { s.texts = texts.finish(); }
};

template <>
struct StreamTextSink<domain::MediaStream> {
    json::TextSet<domain::kStreamDetails>::Builder details;
    bool take(json::Element v, domain::MediaStream& s, StreamText t) {
        switch (t) {
            case StreamText::Codec:
                return playback_readers::take(v, s.codec, toPooled);
            case StreamText::Language:
                return playback_readers::take(v, s.language, toPooled);
            case StreamText::DisplayLanguage:
                return playback_readers::take(v, s.displayLanguage, toPooled);
            case StreamText::DisplayTitle:
                return playback_readers::take(v, s.displayTitle, toPooled);
            case StreamText::Title:
                return playback_readers::take(v, s.title, toPooled);
            case StreamText::Path:
                return playback_readers::take(v, s.path, toText);
            case StreamText::DeliveryUrl:
                return playback_readers::take(v, s.deliveryUrl, toText);
            default:
                break;
        }
        // The detail texts, which the two streams number alike.
        return detail(v, domain::StreamDetail(size_t(t) - size_t(StreamText::FirstDetail)));
    }
    bool detail(json::Element v, domain::StreamDetail d) {
        if (!v.is_string())
            return false;
        details.putUtf8(size_t(d), std::string_view(v.get_string()));
        return true;
    }
    void finish(domain::MediaStream& s) { s.details = details.finish(); }
};

// One stream, into an api::MediaStream or straight into the domain stream that
// EmbyItemMapper makes of it.
template <typename Stream>
[[gnu::flatten]] bool readStream(json::Object o, Stream& s, StreamOrder& order) {
    constexpr size_t N = kStreamKeys.kFields;
    StreamTextSink<Stream> texts;
    uint64_t seen[2] = {0, 0};
    uint64_t pascalChosen = 0;
    std::optional<json::Element> typePascal, typeLower, bitRatePascal, bitratePascal, bitrateLower;
    size_t position = 0;
    for (auto member : json::MembersAhead(o)) {
        const int slot = order.slotOf(position++, member.key);
        if (slot < 0)
            continue;
        const uint64_t bit = uint64_t(1) << (slot % 64);
        if (seen[slot / 64] & bit)
            continue;
        seen[slot / 64] |= bit;
        const bool lower = size_t(slot) >= N;
        const size_t f = lower ? size_t(slot) - N : size_t(slot);
        const json::Element v = member.value;
        switch (f) {
            case st("Type"):
                (lower ? typeLower : typePascal) = v;
                continue;
            case st("BitRate"):
                if (!lower)
                    bitRatePascal = v;
                continue;
            case st("Bitrate"):
                (lower ? bitrateLower : bitratePascal) = v;
                continue;
            default:
                break;
        }
        if (v.is_null())
            continue;
        if (lower ? (pascalChosen >> f) & 1 : false)
            continue;
        if (!lower)
            pascalChosen |= uint64_t(1) << f;
        bool ok = true;
        switch (f) {
            case st("Index"):
                ok = take(v, s.index, toInteger);
                break;
            case st("Codec"):
                ok = texts.take(v, s, StreamText::Codec);
                break;
            case st("Language"):
                ok = texts.take(v, s, StreamText::Language);
                break;
            case st("DisplayLanguage"):
                ok = texts.take(v, s, StreamText::DisplayLanguage);
                break;
            case st("DisplayTitle"):
                ok = texts.take(v, s, StreamText::DisplayTitle);
                break;
            case st("Title"):
                ok = texts.take(v, s, StreamText::Title);
                break;
            case st("Path"):
                ok = texts.take(v, s, StreamText::Path);
                break;
            case st("IsDefault"):
                ok = take(v, s.isDefault, toFlag);
                break;
            case st("IsInterlaced"):
                ok = take(v, s.isInterlaced, toFlag);
                break;
            case st("Width"):
                ok = take(v, s.width, toInteger);
                break;
            case st("Height"):
                ok = take(v, s.height, toInteger);
                break;
            case st("Channels"):
                ok = take(v, s.channels, toInteger);
                break;
            case st("IsExternal"):
                ok = take(v, s.isExternal, toFlag);
                break;
            case st("IsHearingImpaired"):
                ok = take(v, s.isHearingImpaired, toFlag);
                break;
            case st("IsTextSubtitleStream"):
                ok = take(v, s.isTextSubtitleStream, toFlag);
                break;
            case st("SupportsExternalStream"):
                ok = take(v, s.supportsExternalStream, toFlag);
                break;
            case st("IsExternalUrl"):
                ok = take(v, s.isExternalUrl, toFlag);
                break;
            case st("MimeType"):
                ok = texts.take(v, s, detailText(domain::StreamDetail::MimeType));
                break;
            case st("SubtitleLocationType"):
                ok = texts.take(v, s, detailText(domain::StreamDetail::SubtitleLocationType));
                break;
            case st("DeliveryUrl"):
                ok = texts.take(v, s, StreamText::DeliveryUrl);
                break;
            case st("DeliveryMethod"):
                ok = texts.take(v, s, detailText(domain::StreamDetail::DeliveryMethod));
                break;
            case st("SampleRate"):
                ok = take(v, s.sampleRate, toInteger);
                break;
            case st("IsForced"):
                ok = take(v, s.isForced, toFlag);
                break;
            case st("AverageFrameRate"):
                ok = take(v, s.averageFrameRate, toReal);
                break;
            case st("RealFrameRate"):
                ok = take(v, s.realFrameRate, toReal);
                break;
            case st("CodecTag"):
                ok = texts.take(v, s, detailText(domain::StreamDetail::CodecTag));
                break;
            case st("ChannelLayout"):
                ok = texts.take(v, s, detailText(domain::StreamDetail::ChannelLayout));
                break;
            case st("BitDepth"):
                ok = take(v, s.bitDepth, toInteger);
                break;
            case st("Profile"):
                ok = texts.take(v, s, detailText(domain::StreamDetail::Profile));
                break;
            case st("Level"):
                ok = take(v, s.level, toReal);
                break;
            case st("PixelFormat"):
                ok = texts.take(v, s, detailText(domain::StreamDetail::PixelFormat));
                break;
            case st("AspectRatio"):
                ok = texts.take(v, s, detailText(domain::StreamDetail::AspectRatio));
                break;
            case st("ColorSpace"):
                ok = texts.take(v, s, detailText(domain::StreamDetail::ColorSpace));
                break;
            case st("ColorTransfer"):
                ok = texts.take(v, s, detailText(domain::StreamDetail::ColorTransfer));
                break;
            case st("ColorPrimaries"):
                ok = texts.take(v, s, detailText(domain::StreamDetail::ColorPrimaries));
                break;
            case st("VideoRange"):
                ok = texts.take(v, s, detailText(domain::StreamDetail::VideoRange));
                break;
            case st("ExtendedVideoType"):
                ok = texts.take(v, s, detailText(domain::StreamDetail::ExtendedVideoType));
                break;
            case st("ExtendedVideoSubType"):
                ok = texts.take(v, s, detailText(domain::StreamDetail::ExtendedVideoSubType));
                break;
            case st("RefFrames"):
                ok = take(v, s.refFrames, toInteger);
                break;
            default:
                break;
        }
        if (!ok)
            return false;
    }
    auto present = [](const std::optional<json::Element>& e) { return e && !e->is_null(); };
    // "Type" must be a text; an empty one falls back to the text form of "type".
    if (present(typePascal) && !typePascal->is_string())
        return false;
    if (present(typePascal) && isCapitalised(std::string_view(typePascal->get_string()))) {
        s.type = json::pooledText(std::string_view(typePascal->get_string()));
    } else {
        QString type;
        if (present(typePascal))
            toText(*typePascal, type);
        if (type.isEmpty() && present(typeLower))
            type = model_json::textForm(*typeLower);
        s.type = capitalised(type);
    }
    // "BitRate", then "Bitrate", then "bitrate".
    const std::optional<json::Element>& bitrate =
        present(bitRatePascal) ? bitRatePascal
                               : (present(bitratePascal) ? bitratePascal : bitrateLower);
    if (present(bitrate)) {
        int64_t value = 0;
        if (!toInteger(*bitrate, value))
            return false;
        s.bitrate = value;
    }
    texts.finish(s);
    return true;
}

// A stream read on its own.
template <typename Stream>
bool readStream(json::Object o, Stream& s) {
    StreamOrder order(kStreamKeys);
    return readStream(o, s, order);
}

using domain::StreamKind;

// What a stream object's first "Type" says it is, in any case, or else its
// "type"; a guess only (readStream decides), for sizing the lists.
inline StreamKind guessKind(json::Object o) {
    auto kind = [](std::string_view t) {
        auto is = [t](std::string_view lower) {
            if (t.size() != lower.size())
                return false;
            for (size_t i = 0; i < t.size(); ++i) {
                if ((t[i] | 0x20) != lower[i])
                    return false;
            }
            return true;
        };
        return is("audio")      ? StreamKind::audio
               : is("video")    ? StreamKind::video
               : is("subtitle") ? StreamKind::subtitle
                                : StreamKind::other;
    };
    std::optional<std::string_view> lower;
    bool pascalSeen = false;
    for (auto member : o) {
        const std::string_view key = member.key;
        if (key.size() != 4 || (key[0] != 'T' && key[0] != 't') || key.substr(1) != "ype")
            continue;
        std::string_view text;
        if (member.value.get(text))
            text = {};
        if (key[0] == 'T') {
            if (pascalSeen)
                continue;
            pascalSeen = true;
            if (!text.empty())
                return kind(text);
            if (lower)
                return kind(*lower);
        } else if (!lower) {
            lower = text;
        }
    }
    return lower ? kind(*lower) : StreamKind::other;
}

// The streams of a source, into its list or, for a domain source, split by
// type; false when the one-pass reader gives up on one of them.
template <typename Source>
bool readStreams(json::Array list, Source& s, SourceOrders& orders) {
    constexpr bool toDomain = std::is_same_v<Source, domain::MediaSource>;
    if constexpr (toDomain) {
        // The lists are made at their size first, from what each stream's
        // "Type" says, and each stream is read in place where it goes. The
        // type a stream reads is the one that counts: a stream whose guess was
        // wrong moves to where it belongs, as each stream did before the lists
        // were sized up front.
        constexpr size_t kOnStack = 32;
        QVarLengthArray<StreamKind, kOnStack> kinds;
        qsizetype audio = 0, subtitles = 0;
        for (json::Element e : list) {
            if (!e.is_object())
                continue;
            const StreamKind kind = guessKind(json::Object(e.get_object()));
            kinds.append(kind);
            audio += kind == StreamKind::audio;
            subtitles += kind == StreamKind::subtitle;
        }
        s.audioStreams.reserve(audio);
        s.subtitleStreams.reserve(subtitles);
        std::optional<domain::MediaStream> unused;  // other kinds, and later videos
        size_t n = 0;
        for (json::Element e : list) {
            if (!e.is_object())
                continue;
            const bool hadVideo = s.videoStream.has_value();
            StreamKind guess = kinds[qsizetype(n)];
            if (guess == StreamKind::video && hadVideo)
                guess = StreamKind::other;  // only the first video is kept
            domain::MediaStream& stream = guess == StreamKind::audio ? s.audioStreams.emplaceBack()
                                          : guess == StreamKind::subtitle
                                              ? s.subtitleStreams.emplaceBack()
                                          : guess == StreamKind::video ? s.videoStream.emplace()
                                                                       : unused.emplace();
            if (!readStream(json::Object(e.get_object()), stream, orders.stream(n++)))
                return false;
            StreamKind kind = domain::streamKindOf(stream.type);
            if (kind == StreamKind::video && hadVideo)
                kind = StreamKind::other;
            if (kind == guess)
                continue;
            // Where it belongs, then out of where it was read.
            if (kind == StreamKind::audio)
                s.audioStreams.append(std::move(stream));
            else if (kind == StreamKind::subtitle)
                s.subtitleStreams.append(std::move(stream));
            else if (kind == StreamKind::video)
                s.videoStream = std::move(stream);
            if (guess == StreamKind::audio)
                s.audioStreams.removeLast();
            else if (guess == StreamKind::subtitle)
                s.subtitleStreams.removeLast();
            else if (guess == StreamKind::video)
                s.videoStream.reset();
        }
    } else {
        // Made in one step and read in place; the elements that are no
        // objects give none, so the unused end goes at the end.
        const qsizetype count = qsizetype(list.size());
        QList<MediaStream> out;
        out.reserve(count);
        out.resize(count);
        MediaStream* into = count ? out.data() : nullptr;
        size_t n = 0;
        for (json::Element e : list) {
            if (!e.is_object())
                continue;
            if (!readStream(json::Object(e.get_object()), into[n], orders.stream(n)))
                return false;
            ++n;
        }
        if (qsizetype(n) < count)
            out.resize(qsizetype(n));
        s.mediaStreams = std::move(out);
    }
    return true;
}

// One source, into an api::MediaSource or straight into the domain source that
// EmbyItemMapper::mediaSourceToDomain makes of it (streams split by type, the
// strm-or-remote flag and the sub-protocol not carried). A stream that the
// one-pass reader gives up on gives up the whole source, so that the ordered
// reading drops it with its warning.
template <typename Source>
bool readSource(json::Object o, Source& s, SourceOrders& orders) {
    constexpr bool toDomain = std::is_same_v<Source, domain::MediaSource>;
    constexpr size_t N = kSourceKeys.kFields;
    uint64_t pascalChosen = 0;
    bool streamsSeen = false;
    const bool read = json::eachFirstMember(o, orders.source, [&](size_t slot, json::Element v) {
        const bool lower = slot >= N;
        const size_t f = lower ? slot - N : slot;
        if (lower && ((pascalChosen >> f) & 1))
            return true;
        if (f == so("RequiredHttpHeaders") && lower)
            return true;  // PascalCase only
        if (!lower)
            pascalChosen |= uint64_t(1) << f;
        bool ok = true;
        switch (f) {
            case so("Id"):
                ok = take(v, s.id, toText);
                break;
            case so("Name"):
                ok = take(v, s.name, toText);
                break;
            case so("Path"):
                ok = take(v, s.path, toText);
                break;
            case so("Container"):
                ok = take(v, s.container, toPooled);
                break;
            case so("Size"):
                ok = take(v, s.size, toInteger);
                break;
            case so("MediaStreams"):
                // Read where they stand, so that the source's later members
                // come next in the parser's buffers instead of after a jump
                // over the streams. Listed under both names, they go to the
                // ordered reading, which settles which counts. A value that
                // is not a list counts as none, whatever its twin holds.
                if (streamsSeen)
                    return false;
                streamsSeen = true;
                if (v.is_array())
                    ok = readStreams(json::Array(v.get_array()), s, orders);
                break;
            case so("DirectStreamUrl"):
                ok = take(v, s.directStreamUrl, toText);
                break;
            case so("IsRemote"):
                ok = take(v, s.isRemote, toFlag);
                break;
            case so("IsStrmOrRemote"):
                if constexpr (toDomain)
                    ok = v.is_bool();
                else
                    ok = take(v, s.isStrmOrRemote, toFlag);
                break;
            case so("TranscodingUrl"):
                ok = take(v, s.transcodingUrl, toText);
                break;
            case so("TranscodingSubProtocol"):
                if constexpr (toDomain)
                    ok = v.is_string();
                else
                    ok = take(v, s.transcodingSubProtocol, toPooled);
                break;
            case so("Protocol"):
                ok = take(v, s.protocol, toPooled);
                break;
            case so("SupportsDirectPlay"):
                ok = take(v, s.supportsDirectPlay, toFlag);
                break;
            case so("SupportsDirectStream"):
                ok = take(v, s.supportsDirectStream, toFlag);
                break;
            case so("SupportsTranscoding"):
                ok = take(v, s.supportsTranscoding, toFlag);
                break;
            case so("ReadAtNativeFramerate"):
                ok = take(v, s.readAtNativeFramerate, toFlag);
                break;
            case so("RequiredHttpHeaders"):
                ok = v.is_object();
                if (ok)
                    s.requiredHttpHeaders = model_json::textMap(json::Object(v.get_object()));
                break;
            case so("TranscodingContainer"):
                ok = take(v, s.transcodingContainer, toPooled);
                break;
            case so("Bitrate"):
                ok = take(v, s.bitrate, toInteger);
                break;
            default:
                break;
        }
        return ok;
    });
    if (!read)
        return false;
    if constexpr (toDomain) {
        // The mapper carries the name even when the server sent none.
        if (!s.name)
            s.name = QString();
    }
    return true;
}

// A source read on its own.
template <typename Source>
bool readSource(json::Object o, Source& s) {
    SourceOrders orders;
    return readSource(o, s, orders);
}

}  // namespace api::playback_readers
