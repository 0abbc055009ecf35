#pragma once

#include <QObject>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// The look of text subtitles, stored as one JSON object.
struct SubtitleAppearanceSettings {
    Q_GADGET
    Q_PROPERTY(QString textSize MEMBER textSize)
    Q_PROPERTY(QString textColor MEMBER textColor)
    Q_PROPERTY(QString textBackground MEMBER textBackground)
    Q_PROPERTY(double textBackgroundOpacity MEMBER textBackgroundOpacity)
    Q_PROPERTY(QString dropShadow MEMBER dropShadow)
    Q_PROPERTY(int positionBottom MEMBER positionBottom)
    Q_PROPERTY(QString borderColor MEMBER borderColor)
    Q_PROPERTY(double borderSize MEMBER borderSize)
public:
    QString textSize = QStringLiteral("medium");
    QString textColor = QStringLiteral("#ffffff");
    QString textBackground = QStringLiteral("transparent");
    double textBackgroundOpacity = 1.0;
    QString dropShadow = QStringLiteral("none");
    int positionBottom = 5;
    QString borderColor = QStringLiteral("#000000");
    double borderSize = 0.4;

    bool operator==(const SubtitleAppearanceSettings&) const = default;

    // A member that is missing, null or of another kind keeps its default;
    // numbers are accepted as integers or floating-point alike.
    static SubtitleAppearanceSettings fromJson(const nlohmann::ordered_json& object);
    // All eight members, in field order.
    nlohmann::ordered_json toJson() const;

    struct Changes {
        std::optional<QString> textSize;
        std::optional<QString> textColor;
        std::optional<QString> textBackground;
        std::optional<double> textBackgroundOpacity;
        std::optional<QString> dropShadow;
        std::optional<int> positionBottom;
        std::optional<QString> borderColor;
        std::optional<double> borderSize;
    };
    // copyWith({.borderSize = 1.0}): a copy with the given fields replaced.
    SubtitleAppearanceSettings copyWith(const Changes& changes) const;
};
