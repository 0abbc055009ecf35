#pragma once

#include <QObject>
#include <QString>

#include "core/settings/subtitle_appearance_settings.h"

class ZirvConfig;

// Subtitle preferences in the settings it is given: the preferred language,
// the mode and the appearance record (as compact JSON text). The properties'
// change signals follow their keys, whoever wrote them.
class SubtitleSettingsStore : public QObject {
    Q_OBJECT
    // "subtitle_language"
    Q_PROPERTY(QString subtitleLanguage READ getSubtitleLanguage WRITE setSubtitleLanguage NOTIFY
                   subtitleLanguageChanged)
    // "subtitle_mode"
    Q_PROPERTY(
        QString subtitleMode READ getSubtitleMode WRITE setSubtitleMode NOTIFY subtitleModeChanged)
    // "subtitle_appearance_settings"
    Q_PROPERTY(SubtitleAppearanceSettings appearance READ loadSettings WRITE saveSettings NOTIFY
                   appearanceChanged)
public:
    explicit SubtitleSettingsStore(ZirvConfig& config, QObject* parent = nullptr);

    QString getSubtitleLanguageSync() const;
    QString getSubtitleLanguage() const;
    void setSubtitleLanguage(const QString& language);
    QString getSubtitleMode() const;
    void setSubtitleMode(const QString& mode);

    // The stored record; the defaults when absent or not a JSON object.
    SubtitleAppearanceSettings loadSettings() const;
    void saveSettings(const SubtitleAppearanceSettings& settings);
    void resetToDefaults();

    // "2 px" for whole sizes, else one decimal ("0.4 px").
    static QString formatBorderSize(double size);

Q_SIGNALS:
    void subtitleLanguageChanged();
    void subtitleModeChanged();
    void appearanceChanged();

private:
    void settingChanged(const QString& key);

    ZirvConfig& _config;
};
