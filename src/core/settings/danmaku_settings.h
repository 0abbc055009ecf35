#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

#include "core/utils/zirv_config.h"

class Clock;
class Timer;

// The 32 comment settings ("danmaku_..."), kept in memory and written to the
// settings they are given. init() fills the memory from the settings; the
// getters read only the memory (the defaults until init() has succeeded
// once), and each setter clamps its value as its key's range says, updates
// the memory (once it is loaded) and writes the settings at once, or, for a
// slider's numbers asked to write later, on flush() or 300 ms after the last
// such change.
//
// The player windows write the same file: a comment setting another process
// changed (the file's change is announced) makes init() run again, once.
//
// One instance per process: start-up makes it right after the settings file,
// calls init() and hands it to the provider scope (danmakuSettingsProvider).
// QML binds the properties; each has its own change signal.
class DanmakuSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ getEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool autoOpenPanelOnFail READ getAutoOpenPanelOnFail WRITE setAutoOpenPanelOnFail
                   NOTIFY autoOpenPanelOnFailChanged)
    Q_PROPERTY(int chConvert READ getChConvert WRITE setChConvert NOTIFY chConvertChanged)
    Q_PROPERTY(double fontSize READ getFontSize WRITE setFontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(double opacity READ getOpacity WRITE setOpacity NOTIFY opacityChanged)
    Q_PROPERTY(double speed READ getSpeed WRITE setSpeed NOTIFY speedChanged)
    Q_PROPERTY(double area READ getArea WRITE setArea NOTIFY areaChanged)
    Q_PROPERTY(int fontWeight READ getFontWeight WRITE setFontWeight NOTIFY fontWeightChanged)
    Q_PROPERTY(double duration READ getDuration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(double lineHeight READ getLineHeight WRITE setLineHeight NOTIFY lineHeightChanged)
    Q_PROPERTY(bool blockTop READ getBlockTop WRITE setBlockTop NOTIFY blockTopChanged)
    Q_PROPERTY(bool blockBottom READ getBlockBottom WRITE setBlockBottom NOTIFY blockBottomChanged)
    Q_PROPERTY(bool blockScroll READ getBlockScroll WRITE setBlockScroll NOTIFY blockScrollChanged)
    Q_PROPERTY(bool blockColor READ getBlockColor WRITE setBlockColor NOTIFY blockColorChanged)
    Q_PROPERTY(QStringList blockKeywords READ getBlockKeywords WRITE setBlockKeywords NOTIFY
                   blockKeywordsChanged)
    Q_PROPERTY(QStringList blockSources READ getBlockSources WRITE setBlockSources NOTIFY
                   blockSourcesChanged)
    Q_PROPERTY(bool massiveMode READ getMassiveMode WRITE setMassiveMode NOTIFY massiveModeChanged)
    Q_PROPERTY(double timelineOffset READ getTimelineOffset WRITE setTimelineOffset NOTIFY
                   timelineOffsetChanged)
    Q_PROPERTY(
        bool borderEnabled READ getBorderEnabled WRITE setBorderEnabled NOTIFY borderEnabledChanged)
    Q_PROPERTY(double borderSize READ getBorderSize WRITE setBorderSize NOTIFY borderSizeChanged)
    Q_PROPERTY(bool followVideoSpeed READ getFollowVideoSpeed WRITE setFollowVideoSpeed NOTIFY
                   followVideoSpeedChanged)
    // "" while none is set (the built-in comment server).
    Q_PROPERTY(QString customApiUrl READ customApiUrlText WRITE setCustomApiUrlText NOTIFY
                   customApiUrlChanged)
    Q_PROPERTY(QString danmakuSource READ getDanmakuSource WRITE setDanmakuSource NOTIFY
                   danmakuSourceChanged)
    Q_PROPERTY(QString priorityPlatform READ getPriorityPlatform WRITE setPriorityPlatform NOTIFY
                   priorityPlatformChanged)
    Q_PROPERTY(bool studioSequentialMatch READ getStudioSequentialMatch WRITE
                   setStudioSequentialMatch NOTIFY studioSequentialMatchChanged)
    Q_PROPERTY(bool fallbackAllPlatforms READ getFallbackAllPlatforms WRITE setFallbackAllPlatforms
                   NOTIFY fallbackAllPlatformsChanged)
    Q_PROPERTY(QStringList previewFilterKeywords READ getPreviewFilterKeywords WRITE
                   setPreviewFilterKeywords NOTIFY previewFilterKeywordsChanged)
    Q_PROPERTY(bool osdLineChartEnabled READ getOsdLineChartEnable WRITE setOsdLineChartEnable
                   NOTIFY osdLineChartEnableChanged)
    Q_PROPERTY(int osdLineChartTime READ getOsdLineChartTime WRITE setOsdLineChartTime NOTIFY
                   osdLineChartTimeChanged)
    Q_PROPERTY(bool autoRefreshEnabled READ getAutoRefreshEnabled WRITE setAutoRefreshEnabled NOTIFY
                   autoRefreshEnabledChanged)
    Q_PROPERTY(int autoRefreshInterval READ getAutoRefreshInterval WRITE setAutoRefreshInterval
                   NOTIFY autoRefreshIntervalChanged)
    // Empty, with hasManualSearchSources false, until a manual search chose sources.
    Q_PROPERTY(QStringList manualSearchSources READ manualSearchSourcesList WRITE
                   setManualSearchSourcesList NOTIFY manualSearchSourcesChanged)
    Q_PROPERTY(
        bool hasManualSearchSources READ hasManualSearchSources NOTIFY manualSearchSourcesChanged)

public:
    // When a setter writes the file: at once, or (a slider being dragged) on
    // flush() or 300 ms after the last deferred change, in one rewrite.
    enum class Write { Now, Deferred };
    Q_ENUM(Write)

    // How long deferred changes wait for the next one.
    static constexpr int kDeferredWriteMs = 300;

    // "预告", "pv"
    static QStringList defaultPreviewFilterKeywords();

    // All values, each at its default.
    struct Values {
        bool enabled = true;
        bool autoOpenPanelOnFail = true;
        int chConvert = 0;
        double fontSize = 1.2;
        double opacity = 0.8;
        double speed = 0.7;
        double area = 0.2;
        int fontWeight = 4;
        double duration = 8.0;
        double lineHeight = 1.2;
        bool blockTop = false;
        bool blockBottom = false;
        bool blockScroll = false;
        bool blockColor = false;
        QStringList blockKeywords;
        QStringList blockSources;
        bool massiveMode = false;
        double timelineOffset = 0.0;
        bool borderEnabled = true;
        double borderSize = 1.0;
        bool followVideoSpeed = true;
        std::optional<QString> customApiUrl;
        QString danmakuSource = QStringLiteral("local");
        QString priorityPlatform = QStringLiteral("auto");
        bool studioSequentialMatch = true;
        bool fallbackAllPlatforms = true;
        QStringList previewFilterKeywords = defaultPreviewFilterKeywords();
        bool osdLineChartEnable = true;
        int osdLineChartTime = 10;
        bool autoRefreshEnabled = false;
        int autoRefreshInterval = 60;
        std::optional<QStringList> manualSearchSources;

        bool operator==(const Values&) const = default;
    };

    // Deferred writes wait on `clock`.
    DanmakuSettings(ZirvConfig& config, Clock& clock, QObject* parent = nullptr);
    explicit DanmakuSettings(ZirvConfig& config, QObject* parent = nullptr);
    // Before the settings file exists: init() and every setter raise the
    // StateError "ZirvConfig not initialized. Call ZirvConfig.init() first."
    // (a setter after it has updated the memory).
    explicit DanmakuSettings(QObject* parent = nullptr);
    // Writes what is still deferred.
    ~DanmakuSettings() override;

    // Reads the 32 keys and then replaces the memory in one step; calling it
    // again reads the settings again. An absent key, or one holding null,
    // gives its default. A whole number under a decimal key reads as that
    // decimal; any other value of another type (a list with an element that
    // is not a text included), or a comment-server address that is not an
    // http(s) URL, gives the default with the warning "弹幕设置类型无效，使用默认值:
    // <key>" on "Storage". Numbers are clamped to their key's range, as the
    // setters clamp them. A deferred change not yet written keeps its value.
    // Without settings it raises the StateError above and changes nothing.
    void init();
    // Whether init() has succeeded once.
    bool isLoaded() const { return _cache.has_value(); }

    bool getEnabled() const;
    bool getAutoOpenPanelOnFail() const;
    int getChConvert() const;
    double getFontSize() const;
    double getOpacity() const;
    double getSpeed() const;
    double getArea() const;
    int getFontWeight() const;
    double getDuration() const;
    double getLineHeight() const;
    bool getBlockTop() const;
    bool getBlockBottom() const;
    bool getBlockScroll() const;
    bool getBlockColor() const;
    QStringList getBlockKeywords() const;
    QStringList getBlockSources() const;
    bool getMassiveMode() const;
    double getTimelineOffset() const;
    bool getBorderEnabled() const;
    double getBorderSize() const;
    bool getFollowVideoSpeed() const;
    std::optional<QString> getCustomApiUrl() const;
    QString getDanmakuSource() const;
    QString getPriorityPlatform() const;
    bool getStudioSequentialMatch() const;
    bool getFallbackAllPlatforms() const;
    QStringList getPreviewFilterKeywords() const;
    bool getOsdLineChartEnable() const;
    int getOsdLineChartTime() const;
    bool getAutoRefreshEnabled() const;
    int getAutoRefreshInterval() const;
    std::optional<QStringList> getManualSearchSources() const;

    void setEnabled(bool value);
    void setAutoOpenPanelOnFail(bool value);
    // Clamped to 0 .. 2 (none, simplified, traditional).
    Q_INVOKABLE void setChConvert(int value, Write write = Write::Now);
    // Clamped to 0.5 .. 2.0.
    Q_INVOKABLE void setFontSize(double value, Write write = Write::Now);
    // Clamped to 0.1 .. 1.0.
    Q_INVOKABLE void setOpacity(double value, Write write = Write::Now);
    // Clamped to 0.5 .. 2.0.
    Q_INVOKABLE void setSpeed(double value, Write write = Write::Now);
    // Clamped to 0.0 .. 1.0.
    Q_INVOKABLE void setArea(double value, Write write = Write::Now);
    // Clamped to 1 .. 9.
    Q_INVOKABLE void setFontWeight(int value, Write write = Write::Now);
    // Clamped to 2.0 .. 16.0 seconds.
    Q_INVOKABLE void setDuration(double value, Write write = Write::Now);
    // Clamped to 0.0 .. 3.0.
    Q_INVOKABLE void setLineHeight(double value, Write write = Write::Now);
    void setBlockTop(bool value);
    void setBlockBottom(bool value);
    void setBlockScroll(bool value);
    void setBlockColor(bool value);
    void setBlockKeywords(const QStringList& value);
    void setBlockSources(const QStringList& value);
    void setMassiveMode(bool value);
    // Seconds, any value.
    Q_INVOKABLE void setTimelineOffset(double value, Write write = Write::Now);
    void setBorderEnabled(bool value);
    // Clamped to 0.0 .. 3.0.
    Q_INVOKABLE void setBorderSize(double value, Write write = Write::Now);
    void setFollowVideoSpeed(bool value);
    // The comment server's address: an absolute http or https URL is stored
    // without its user name and password; an empty text or none removes the
    // key; any other text is refused and changes nothing. Whether it stored
    // (or removed).
    bool setCustomApiUrl(const std::optional<QString>& value);
    void setDanmakuSource(const QString& value);
    void setPriorityPlatform(const QString& value);
    void setStudioSequentialMatch(bool value);
    void setFallbackAllPlatforms(bool value);
    void setPreviewFilterKeywords(const QStringList& value);
    void setOsdLineChartEnable(bool value);
    // Clamped to 1 .. 60 seconds.
    Q_INVOKABLE void setOsdLineChartTime(int value, Write write = Write::Now);
    void setAutoRefreshEnabled(bool value);
    // Clamped to 30 .. 300 seconds.
    Q_INVOKABLE void setAutoRefreshInterval(int value, Write write = Write::Now);
    void setManualSearchSources(const QStringList& value);

    // The preview filter back at "预告", "pv" (stored, not removed).
    Q_INVOKABLE void resetPreviewFilterKeywords();
    // Writes the deferred changes now (a slider let go of).
    Q_INVOKABLE void flush();
    // The values of the global comment settings page: 31 entries named as the
    // properties, without the manual search sources; a missing custom
    // address is a null value.
    Q_INVOKABLE QVariantMap loadAll() const;

    // The properties' forms of the two settings that may be absent.
    QString customApiUrlText() const { return getCustomApiUrl().value_or(QString()); }
    void setCustomApiUrlText(const QString& value) { setCustomApiUrl(value); }
    QStringList manualSearchSourcesList() const {
        return getManualSearchSources().value_or(QStringList());
    }
    void setManualSearchSourcesList(const QStringList& value) { setManualSearchSources(value); }
    bool hasManualSearchSources() const { return getManualSearchSources().has_value(); }

Q_SIGNALS:
    void enabledChanged();
    void autoOpenPanelOnFailChanged();
    void chConvertChanged();
    void fontSizeChanged();
    void opacityChanged();
    void speedChanged();
    void areaChanged();
    void fontWeightChanged();
    void durationChanged();
    void lineHeightChanged();
    void blockTopChanged();
    void blockBottomChanged();
    void blockScrollChanged();
    void blockColorChanged();
    void blockKeywordsChanged();
    void blockSourcesChanged();
    void massiveModeChanged();
    void timelineOffsetChanged();
    void borderEnabledChanged();
    void borderSizeChanged();
    void followVideoSpeedChanged();
    void customApiUrlChanged();
    void danmakuSourceChanged();
    void priorityPlatformChanged();
    void studioSequentialMatchChanged();
    void fallbackAllPlatformsChanged();
    void previewFilterKeywordsChanged();
    void osdLineChartEnableChanged();
    void osdLineChartTimeChanged();
    void autoRefreshEnabledChanged();
    void autoRefreshIntervalChanged();
    void manualSearchSourcesChanged();

private:
    using Signal = void (DanmakuSettings::*)();

    // What the getters read: the memory, else the defaults.
    const Values& values() const;
    // The settings, or the StateError of settings not yet loaded.
    ZirvConfig& config() const;
    // Puts a value into the memory when it is loaded, announcing a change.
    template <typename T>
    void put(T Values::*field, T value, Signal changed);
    void announceChanges(const Values& before, const Values& after);
    // put(), then save() under `key`.
    template <typename T>
    void store(T Values::*field, T value, const QString& key, Signal changed,
               Write write = Write::Now);
    // Writes one value to the settings, now or deferred.
    void save(const QString& key, SettingValue value, Write write = Write::Now);
    void removeKey(const QString& key);
    // Writes `values` with their own announcements ignored.
    void writeToConfig(const QList<std::pair<QString, SettingValue>>& values);
    // A comment setting changed in the file: init() again, once per turn of
    // the event loop.
    void onConfigChanged(const QString& key);

    ZirvConfig* _config = nullptr;
    Clock* _clock = nullptr;
    std::optional<Values> _cache;
    // Deferred changes not yet written, in the order of their first change.
    QList<std::pair<QString, SettingValue>> _deferred;
    std::unique_ptr<Timer> _deferredTimer;
    // The keys being written now: their announcements are this store's own.
    QStringList _writing;
    bool _reloadQueued = false;
};
