#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

#include "core/domain/playback_orientation_mode.h"

// What a player window is started with: the main window writes it as JSON
// after "--player", the child reads it back from the decoded map.
struct LaunchRecord {
    QString itemId;  // for a local file: the path, as the caller gave it
    std::optional<qint64> startPositionTicks;
    std::optional<QString> seriesId;
    std::optional<qint64> seasonNumber;
    std::optional<qint64> episodeNumber;
    std::optional<QString> mediaSourceId;
    std::optional<qint64> subtitleStreamIndex;
    bool isRemotePlayed = false;
    std::optional<QString> serverUrl;    // another signed-in server that owns the item
    std::optional<QString> accessToken;  // never on the command line
    std::optional<QString> userId;
    std::optional<QString> localFilePath;
    // Read by the child only; the parent never writes it.
    std::optional<domain::OrientationHint> orientationHint;

    // The command line's JSON: the twelve keys in their order, each present
    // (null when unset), "accessToken" always null.
    QByteArray toCommandLineJson() const;

    // Whether the token must follow on the child's standard input.
    bool carriesToken() const;

    // The child's reading of a decoded record: "itemId" a string ("" when
    // missing), numbers truncated to integers, strings or null, "isRemotePlayed"
    // false unless true, "orientationHint" only "portrait" or "landscape".
    static LaunchRecord fromMap(const QVariantMap& map);

    // The twelve keys (null values as invalid QVariants) and "orientationHint"
    // when set; what the player page is given.
    QVariantMap toMap() const;

    // A player window shows its player page only for a non-empty item id or
    // local file path; otherwise it shows the ordinary root.
    bool showsPlayerPage() const;
    static bool showsPlayerPage(const QVariantMap& map);

    bool operator==(const LaunchRecord&) const = default;
};

// Decodes JSON text into a QVariant tree (objects as QVariantMap, arrays as
// QVariantList, integers as qlonglong, fractions as double, null as an
// invalid QVariant). Throws std::exception with the parser's message when the
// text is not JSON.
QVariant decodeJsonVariant(const QString& text);
