/*
 * Builds the profile from literals on each call, so the caller gets an object of its own and may
 * change it freely. ordered_json keeps keys in insertion order, so the order of the assignments is
 * also the order in the JSON sent.
 */
#include "core/api/device_profile.h"

#include "core/foundation/ordered_json.h"

nlohmann::ordered_json buildDeviceProfile() {
    using json = nlohmann::ordered_json;
    json directPlay = json::object();
    directPlay["Container"] = "mp4,mkv,avi,mov,webm,flv,m4v,wmv,ts,m2ts";
    directPlay["Type"] = "Video";
    directPlay["VideoCodec"] = "h264,hevc,h265,vp9,vp8,av1,mpeg4,mpeg2,vvc";
    directPlay["AudioCodec"] = "aac,mp3,ac3,eac3,flac,opus,vorbis,pcm,dts,dtshd";

    // One pair is one way to deliver one format, so a format usable both ways is listed twice:
    // "srt" yields an External and an Embed profile, "pgs" only an Embed one.
    static const std::pair<const char*, const char*> kSubtitles[] = {
        {"srt", "External"},    {"srt", "Embed"},    {"subrip", "Embed"},  {"ass", "External"},
        {"ass", "Embed"},       {"ssa", "External"}, {"ssa", "Embed"},     {"pgssub", "Embed"},
        {"pgs", "Embed"},       {"dvdsub", "Embed"}, {"vobsub", "Embed"},  {"dvbsub", "Embed"},
        {"webvtt", "External"}, {"webvtt", "Embed"}, {"ttml", "External"}, {"ttml", "Embed"},
    };
    json subtitles = json::array();
    for (const auto& [format, method] : kSubtitles) {
        json profile = json::object();
        profile["Format"] = format;
        profile["Method"] = method;
        subtitles.push_back(std::move(profile));
    }

    json profile = json::object();
    profile["DeviceType"] = "Desktop";
    profile["MaxStaticBitrate"] = 100'000'000;
    profile["MaxStreamingBitrate"] = 100'000'000;
    profile["DirectPlayProfiles"] = json::array({std::move(directPlay)});
    profile["SubtitleProfiles"] = std::move(subtitles);
    return profile;
}
