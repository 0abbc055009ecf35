/*
 * Converts a launch record between the struct, the JSON of the command line and the QVariantMap
 * used inside a process. The parent writes with toCommandLineJson; the child decodes the text with
 * decodeJsonVariant and reads the resulting map through fromMap. Reading is lenient, as a missing
 * value or one of the wrong type becomes unset or a default instead of an error. Text that is not
 * JSON is different: it makes decodeJsonVariant throw.
 */
#include "features/player/launch/launch_record.h"

#include <cmath>
#include <string>

#include "core/foundation/ordered_json.h"

namespace {

using Json = nlohmann::ordered_json;

// An unset value becomes an explicit null, so the key stays in the output. An empty string is a
// set value and is written as "".
Json optionalText(const std::optional<QString>& value) {
    return value ? Json(value->toStdString()) : Json(nullptr);
}

// qint64 is long long, while std::int64_t can be long; the cast hands the JSON library its usual
// integer type.
Json optionalNumber(const std::optional<qint64>& value) {
    return value ? Json(static_cast<std::int64_t>(*value)) : Json(nullptr);
}

QVariant variantOf(const std::optional<QString>& value) {
    return value ? QVariant(*value) : QVariant();
}

QVariant variantOf(const std::optional<qint64>& value) {
    return value ? QVariant(*value) : QVariant();
}

// A missing key yields an invalid QVariant, which fails the type test like any other type. Without
// that test, toString would also turn a number such as 12 into text.
std::optional<QString> textAt(const QVariantMap& map, const char* key) {
    const QVariant value = map.value(QLatin1String(key));
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return std::nullopt;
}

// Any JSON number, truncated toward zero.
std::optional<qint64> integerAt(const QVariantMap& map, const char* key) {
    const QVariant value = map.value(QLatin1String(key));
    // The type is tested first because toLongLong would also convert a bool or a numeric string;
    // here true and "5" both count as unset.
    switch (value.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::ULongLong:
        case QMetaType::UInt:
            return value.toLongLong();
        case QMetaType::Double: {
            const double d = value.toDouble();
            // Infinity and NaN have no integer value, so they count as unset.
            if (!std::isfinite(d))
                return std::nullopt;
            return static_cast<qint64>(std::trunc(d));
        }
        default:
            return std::nullopt;
    }
}

// Calls itself for each member and element, so the depth of recursion follows the nesting of the
// JSON. QVariantMap sorts its keys, so the order of the text is not kept.
QVariant toVariant(const Json& value) {
    switch (value.type()) {
        case Json::value_t::object: {
            QVariantMap map;
            for (const auto& [key, member] : value.items())
                map.insert(QString::fromStdString(key), toVariant(member));
            return map;
        }
        case Json::value_t::array: {
            QVariantList list;
            for (const Json& element : value)
                list.append(toVariant(element));
            return list;
        }
        case Json::value_t::string:
            return QString::fromStdString(value.get<std::string>());
        case Json::value_t::boolean:
            return value.get<bool>();
        case Json::value_t::number_integer:
            return QVariant::fromValue(static_cast<qlonglong>(value.get<std::int64_t>()));
        // The parser gives non-negative integers this type, so 5 arrives here and -5 in the case
        // above. Values up to 9223372036854775807 stay qlonglong; a larger one becomes a double
        // and may lose its low digits.
        case Json::value_t::number_unsigned: {
            const std::uint64_t u = value.get<std::uint64_t>();
            if (u <= std::uint64_t(std::numeric_limits<qlonglong>::max()))
                return QVariant::fromValue(static_cast<qlonglong>(u));
            return QVariant::fromValue(static_cast<double>(u));
        }
        case Json::value_t::number_float:
            return value.get<double>();
        // JSON null ends here.
        default:
            return QVariant();
    }
}

}  // namespace

QByteArray LaunchRecord::toCommandLineJson() const {
    // ordered_json keeps insertion order, so the order of these assignments is the order of the
    // keys in the text.
    Json json = Json::object();
    json["itemId"] = itemId.toStdString();
    json["startPositionTicks"] = optionalNumber(startPositionTicks);
    json["seriesId"] = optionalText(seriesId);
    json["seasonNumber"] = optionalNumber(seasonNumber);
    json["episodeNumber"] = optionalNumber(episodeNumber);
    json["mediaSourceId"] = optionalText(mediaSourceId);
    json["subtitleStreamIndex"] = optionalNumber(subtitleStreamIndex);
    json["isRemotePlayed"] = isRemotePlayed;
    json["serverUrl"] = optionalText(serverUrl);
    json["accessToken"] = nullptr;  // the token travels on standard input only
    json["userId"] = optionalText(userId);
    json["localFilePath"] = optionalText(localFilePath);
    return QByteArray::fromStdString(json.dump());
}

bool LaunchRecord::carriesToken() const {
    // A token without a server is not sent, since the child looks for one only when the record
    // names a non-empty serverUrl.
    return serverUrl && !serverUrl->isEmpty() && accessToken && !accessToken->isEmpty();
}

LaunchRecord LaunchRecord::fromMap(const QVariantMap& map) {
    LaunchRecord r;
    r.itemId = textAt(map, "itemId").value_or(QString());
    r.startPositionTicks = integerAt(map, "startPositionTicks");
    r.seriesId = textAt(map, "seriesId");
    r.seasonNumber = integerAt(map, "seasonNumber");
    r.episodeNumber = integerAt(map, "episodeNumber");
    r.mediaSourceId = textAt(map, "mediaSourceId");
    r.subtitleStreamIndex = integerAt(map, "subtitleStreamIndex");
    // Only a real boolean true counts; toBool alone would also accept the number 1 or the string
    // "true".
    const QVariant remote = map.value(QStringLiteral("isRemotePlayed"));
    r.isRemotePlayed = remote.typeId() == QMetaType::Bool && remote.toBool();
    r.serverUrl = textAt(map, "serverUrl");
    r.accessToken = textAt(map, "accessToken");
    r.userId = textAt(map, "userId");
    r.localFilePath = textAt(map, "localFilePath");
    if (const std::optional<QString> hint = textAt(map, "orientationHint"))
        r.orientationHint = domain::orientationHintFromName(*hint);
    return r;
}

QVariantMap LaunchRecord::toMap() const {
    // Unlike the command line's JSON, this map carries the access token when it is set, so it has
    // to be kept out of logs and arguments.
    QVariantMap map;
    map.insert(QStringLiteral("itemId"), itemId);
    map.insert(QStringLiteral("startPositionTicks"), variantOf(startPositionTicks));
    map.insert(QStringLiteral("seriesId"), variantOf(seriesId));
    map.insert(QStringLiteral("seasonNumber"), variantOf(seasonNumber));
    map.insert(QStringLiteral("episodeNumber"), variantOf(episodeNumber));
    map.insert(QStringLiteral("mediaSourceId"), variantOf(mediaSourceId));
    map.insert(QStringLiteral("subtitleStreamIndex"), variantOf(subtitleStreamIndex));
    map.insert(QStringLiteral("isRemotePlayed"), isRemotePlayed);
    map.insert(QStringLiteral("serverUrl"), variantOf(serverUrl));
    map.insert(QStringLiteral("accessToken"), variantOf(accessToken));
    map.insert(QStringLiteral("userId"), variantOf(userId));
    map.insert(QStringLiteral("localFilePath"), variantOf(localFilePath));
    if (orientationHint)
        map.insert(QStringLiteral("orientationHint"),
                   domain::orientationHintName(*orientationHint));
    return map;
}

bool LaunchRecord::showsPlayerPage() const {
    // The second test serves a window opened for a video file, whose map from
    // getLocalFileProcessParams holds a path but no item id.
    return !itemId.isEmpty() || (localFilePath && !localFilePath->isEmpty());
}

bool LaunchRecord::showsPlayerPage(const QVariantMap& map) {
    // Going through fromMap applies the same type rules, so an "itemId" that is a number counts as
    // empty.
    return fromMap(map).showsPlayerPage();
}

QVariant decodeJsonVariant(const QString& text) {
    const std::string utf8 = text.toStdString();
    // Any JSON value is accepted at the top level, so "5" gives a number. A caller that needs an
    // object has to check the type, as getDesktopProcessParams does.
    return toVariant(Json::parse(utf8));
}
