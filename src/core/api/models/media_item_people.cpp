/*
 * Reads and writes the credits of an item and the fuller record behind the person page. Credits
 * come in large numbers, so they are tried in one pass first, and only a credit that pass declines
 * is reset and read key by key. The person page record is read by key directly, with fallbacks for
 * its image tags and lenient helpers for its lists. Its writer puts birth place, links and
 * biographies back into the list shapes those helpers expect.
 */
#include "core/api/models/media_item_people.h"

#include <QDate>

#include "core/api/models/model_json.h"
#include "core/api/models/model_json_write.h"
#include "core/api/models/playback_readers.h"
#include "core/utils/json_key_table.h"

namespace api {

using namespace model_json;

namespace {

// Only the first entry counts, as a text or as an object with a "Name". A list that starts with a
// number gives none, even if a usable text follows.
std::optional<QString> readBirthPlace(json::Object o) {
    auto list = lenientList(o, "ProductionLocations");
    if (!list || list->size() == 0)
        return std::nullopt;
    json::Element first = list->at(0);
    if (first.is_string())
        return textForm(first);
    if (first.is_object())
        return JsonRead::s(json::Object(first.get_object()), "Name");
    return std::nullopt;
}

// The text form of one member of each object element; other elements and empty
// texts are dropped.
std::optional<QStringList> memberTexts(json::Object o, std::string_view key,
                                       std::string_view member) {
    auto list = lenientList(o, key);
    // A missing list stays none, while a list without a usable element gives an empty list. The
    // writer keeps the two apart as well.
    if (!list)
        return std::nullopt;
    QStringList out;
    for (json::Element e : *list) {
        if (!e.is_object())
            continue;
        auto value = present(json::Object(e.get_object()), member);
        QString text = value ? textForm(*value) : QString();
        if (!text.isEmpty())
            out.append(text);
    }
    return out;
}

// The reverse of memberTexts: "a" and "b" with the member "Url" become [{"Url": "a"}, {"Url":
// "b"}].
nlohmann::ordered_json memberObjects(const QStringList& texts, const char* member) {
    auto out = nlohmann::ordered_json::array();
    for (const QString& t : texts)
        out.push_back({{member, str(t)}});
    return out;
}

// The one-pass and the ordered reading share these slots, so a new key has to be handled in both.
constexpr auto kPeopleKeys =
    json::keyTable({"Id", "Name", "Type", "Role", "PrimaryImageTag", "ImageTags"});

consteval size_t k(std::string_view name) {
    return kPeopleKeys.field(name);
}

}  // namespace

People People::fromJson(json::Object o) {
    People p;
    read(o, p);
    return p;
}

namespace {

// The one-pass reading of a credit (see playback_readers.h): false for
// anything the ordered reading below might raise an error for. A person's
// type recurs from credit to credit and is pooled; ids, names, roles and
// tags mostly differ from credit to credit and are not looked up.
bool readPeopleFast(json::Object o, People& p) {
    using namespace playback_readers;
    // Kept until the pass is over, because "ImageTags" may come before "PrimaryImageTag" in the
    // object and only then is it known whether the fallback is needed.
    std::optional<json::Element> imageTags;
    const bool read = json::eachFirstMember(o, kPeopleKeys, [&](size_t slot, json::Element v) {
        switch (slot) {
            case k("Id"):
                return take(v, p.id, toText);
            case k("Name"):
                return take(v, p.name, toText);
            case k("Type"):
                return take(v, p.type, toPooled);
            case k("Role"):
                return take(v, p.role, toText);
            case k("PrimaryImageTag"):
                return take(v, p.primaryImageTag, toText);
            case k("ImageTags"):
                imageTags = v;
                // Anything but an object declines the pass, even if the credit has a
                // "PrimaryImageTag". The ordered reading then decides, and it does not look at
                // "ImageTags" when the direct tag is there, so such a credit can still be read.
                return v.is_object();
            default:
                return true;
        }
    });
    if (!read)
        return false;
    if (!p.primaryImageTag && imageTags) {
        if (auto primary = present(json::Object(imageTags->get_object()), "Primary")) {
            // By now the other fields of p are filled. Declining is still fine, because read()
            // clears p before it starts over.
            if (!primary->is_string())
                return false;
            p.primaryImageTag = json::uniqueText(std::string_view(primary->get_string()));
        }
    }
    return true;
}

}  // namespace

void People::read(json::Object o, People& p) {
    if (readPeopleFast(o, p))
        return;
    // Something odd in the credit: the ordered reading raises what it always raised.
    p = People();
    // The checks run in the order of the lines below, which settles which error is raised when
    // several members have a wrong type.
    const json::Members x(o, kPeopleKeys);
    p.id = JsonRead::text(x[k("Id")], "Id").value_or(QString());
    p.name = JsonRead::text(x[k("Name")], "Name").value_or(QString());
    p.type = JsonRead::pooledText(x[k("Type")], "Type").value_or(QString());
    p.role = JsonRead::text(x[k("Role")], "Role");
    p.primaryImageTag = JsonRead::text(x[k("PrimaryImageTag")], "PrimaryImageTag");
    if (!p.primaryImageTag)
        p.primaryImageTag = textIn(JsonRead::object(x[k("ImageTags")], "ImageTags"), "Primary");
}

nlohmann::ordered_json People::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["Id"] = str(id);
    j["Name"] = str(name);
    j["Type"] = str(type);
    putIf(j, "Role", role);
    if (primaryImageTag) {
        j["PrimaryImageTag"] = str(*primaryImageTag);
        j["ImageTags"] = {{"Primary", str(*primaryImageTag)}};
    }
    return j;
}

PersonDetail PersonDetail::fromJson(json::Object o) {
    PersonDetail p;
    p.id = JsonRead::sOrEmpty(o, "Id");
    p.name = JsonRead::sOrEmpty(o, "Name");
    p.overview = JsonRead::s(o, "Overview");
    // Taken once, since both image tags below may fall back on it.
    auto imageTags = JsonRead::m(o, "ImageTags");
    p.primaryImageTag = JsonRead::s(o, "PrimaryImageTag");
    if (!p.primaryImageTag)
        p.primaryImageTag = textIn(imageTags, "Primary");
    p.backdropImageTag = JsonRead::s(o, "BackdropImageTag");
    // The backdrop has three sources in falling rank: its own key, "Backdrop" in "ImageTags", then
    // the first text of "BackdropImageTags". The writer stores the result under the first key, so
    // reading it back ends at the first step.
    if (!p.backdropImageTag)
        p.backdropImageTag = textIn(imageTags, "Backdrop");
    if (!p.backdropImageTag)
        p.backdropImageTag = firstText(o, "BackdropImageTags");
    p.premiereDate = textDate(o, "PremiereDate");
    p.birthPlace = readBirthPlace(o);
    p.endDate = textDate(o, "EndDate");
    p.communityRating = lenientReal(o, "CommunityRating");
    p.externalUrls = memberTexts(o, "ExternalUrls", "Url");
    p.biographies = memberTexts(o, "Biographies", "Text");
    return p;
}

nlohmann::ordered_json PersonDetail::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["Id"] = str(id);
    j["Name"] = str(name);
    putIf(j, "Overview", overview);
    putIf(j, "PrimaryImageTag", primaryImageTag);
    putIf(j, "BackdropImageTag", backdropImageTag);
    putIf(j, "PremiereDate", premiereDate);
    // Written as a list of one text, the shape readBirthPlace takes its first entry from.
    if (birthPlace)
        j["ProductionLocations"] = nlohmann::ordered_json::array({str(*birthPlace)});
    putIf(j, "EndDate", endDate);
    putIf(j, "CommunityRating", communityRating);
    // The test is for presence, not content: an empty list is written as an empty array and so
    // reads back as an empty list, not as none.
    if (externalUrls)
        j["ExternalUrls"] = memberObjects(*externalUrls, "Url");
    if (biographies)
        j["Biographies"] = memberObjects(*biographies, "Text");
    return j;
}

std::optional<int> PersonDetail::age(const ZirvDateTime& now) const {
    if (!premiereDate)
        return std::nullopt;
    // Calendar dates in the zone each value was given in, as a person's dates are
    // plain days.
    const QDate birth = premiereDate->toQDateTime().date();
    // A date of death takes precedence over now, so the age of a dead person no longer grows.
    const QDate until = (endDate ? *endDate : now).toQDateTime().date();
    // The difference of the years is one too high until the birthday is reached. Born on 15 June
    // 1980, a person is 44 - 1 = 43 on 14 June 2024 and 44 the day after. Someone born on 29
    // February turns a year older on 1 March in a common year.
    int years = until.year() - birth.year();
    if (until.month() < birth.month() ||
        (until.month() == birth.month() && until.day() < birth.day()))
        --years;
    return years;
}

}  // namespace api
