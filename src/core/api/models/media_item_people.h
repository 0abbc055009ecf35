#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "core/foundation/date_time.h"
#include "core/utils/json_read.h"

namespace api {

// One credit of an item.
struct People {
    QString id;
    QString name;
    QString type;  // the server's person type: "Actor", "Director", "GuestStar" ...
    std::optional<QString> role;
    std::optional<QString> primaryImageTag;  // "PrimaryImageTag", else "Primary" in "ImageTags"

    static People fromJson(json::Object o);
    // The same reading into a default People in place, for the list readers.
    static void read(json::Object o, People& into);
    // A primary tag is written both as "PrimaryImageTag" and inside "ImageTags".
    nlohmann::ordered_json toJson() const;

    bool operator==(const People&) const = default;
};

// The item object of a person, for the person page.
struct PersonDetail {
    QString id;
    QString name;
    std::optional<QString> overview;
    std::optional<QString> primaryImageTag;
    std::optional<QString> backdropImageTag;
    std::optional<ZirvDateTime> premiereDate;  // the date of birth
    std::optional<QString> birthPlace;         // first of "ProductionLocations"
    std::optional<ZirvDateTime> endDate;       // the date of death
    std::optional<double> communityRating;
    std::optional<QStringList> externalUrls;  // the addresses only
    std::optional<QStringList> biographies;

    static PersonDetail fromJson(json::Object o);
    nlohmann::ordered_json toJson() const;

    // Whole years from birth to death, or to `now` for the living; none without a birth date.
    std::optional<int> age(const ZirvDateTime& now = ZirvDateTime::nowLocal()) const;

    bool operator==(const PersonDetail&) const = default;
};

}  // namespace api
