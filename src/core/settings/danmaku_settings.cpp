#include "core/settings/danmaku_settings.h"

#include <algorithm>
#include <limits>

#include "core/foundation/state_error.h"
#include "core/utils/zirv_config.h"

namespace {

namespace key {
const QString enabled = QStringLiteral("danmaku_enabled");
const QString autoOpenPanelOnFail = QStringLiteral("danmaku_auto_open_panel_on_fail");
const QString chConvert = QStringLiteral("danmaku_ch_convert");
const QString fontSize = QStringLiteral("danmaku_font_size");
const QString opacity = QStringLiteral("danmaku_opacity");
const QString speed = QStringLiteral("danmaku_speed");
const QString area = QStringLiteral("danmaku_area");
const QString fontWeight = QStringLiteral("danmaku_font_weight");
const QString duration = QStringLiteral("danmaku_duration");
const QString lineHeight = QStringLiteral("danmaku_line_height");
const QString blockTop = QStringLiteral("danmaku_block_top");
const QString blockBottom = QStringLiteral("danmaku_block_bottom");
const QString blockScroll = QStringLiteral("danmaku_block_scroll");
const QString blockColor = QStringLiteral("danmaku_block_color");
const QString blockKeywords = QStringLiteral("danmaku_block_keywords");
const QString blockSources = QStringLiteral("danmaku_block_sources");
const QString massiveMode = QStringLiteral("danmaku_massive_mode");
const QString timelineOffset = QStringLiteral("danmaku_timeline_offset");
const QString borderEnabled = QStringLiteral("danmaku_border_enabled");
const QString borderSize = QStringLiteral("danmaku_border_size");
const QString followVideoSpeed = QStringLiteral("danmaku_follow_video_speed");
const QString customApiUrl = QStringLiteral("danmaku_custom_api_url");
const QString danmakuSource = QStringLiteral("danmaku_source");
const QString priorityPlatform = QStringLiteral("danmaku_priority_platform");
const QString studioSequentialMatch = QStringLiteral("danmaku_studio_sequential_match");
const QString fallbackAllPlatforms = QStringLiteral("danmaku_fallback_all_platforms");
const QString previewFilterKeywords = QStringLiteral("danmaku_preview_filter_keywords");
const QString osdLineChartEnable = QStringLiteral("danmaku_osd_line_chart_enable");
const QString osdLineChartTime = QStringLiteral("danmaku_osd_line_chart_time");
const QString autoRefreshEnabled = QStringLiteral("danmaku_auto_refresh_enabled");
const QString autoRefreshInterval = QStringLiteral("danmaku_auto_refresh_interval");
const QString manualSearchSources = QStringLiteral("danmaku_manual_search_sources");
}  // namespace key

const DanmakuSettings::Values& defaults() {
    static const DanmakuSettings::Values values;
    return values;
}

int clampInt(int value, int low, int high) {
    return std::clamp(value, low, high);
}

double clampDouble(double value, double low, double high) {
    return std::clamp(value, low, high);
}

// Whole numbers of the settings file in the range of an int (a hand-edited
// value beyond it is cut to the range rather than wrapped).
std::optional<int> readInt(const ZirvConfig& config, const QString& k) {
    const std::optional<qint64> v = config.getInt(k);
    if (!v) {
        return std::nullopt;
    }
    return int(
        std::clamp<qint64>(*v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

QStringList DanmakuSettings::defaultPreviewFilterKeywords() {
    return {QStringLiteral("预告"), QStringLiteral("pv")};
}

DanmakuSettings::DanmakuSettings(ZirvConfig& config, QObject* parent)
    : QObject(parent), _config(&config) {}

DanmakuSettings::DanmakuSettings(QObject* parent) : QObject(parent) {}

DanmakuSettings::~DanmakuSettings() = default;

ZirvConfig& DanmakuSettings::config() const {
    if (!_config) {
        throw StateError("ZirvConfig not initialized. Call ZirvConfig.init() first.");
    }
    return *_config;
}

const DanmakuSettings::Values& DanmakuSettings::values() const {
    return _cache ? *_cache : defaults();
}

void DanmakuSettings::init() {
    const ZirvConfig& c = config();
    const Values& d = defaults();
    // Built whole before it replaces the memory: readers never see half of it.
    Values v;
    v.enabled = c.getBool(key::enabled).value_or(d.enabled);
    v.autoOpenPanelOnFail = c.getBool(key::autoOpenPanelOnFail).value_or(d.autoOpenPanelOnFail);
    v.chConvert = readInt(c, key::chConvert).value_or(d.chConvert);
    v.fontSize = c.getDouble(key::fontSize).value_or(d.fontSize);
    v.opacity = c.getDouble(key::opacity).value_or(d.opacity);
    v.speed = c.getDouble(key::speed).value_or(d.speed);
    v.area = c.getDouble(key::area).value_or(d.area);
    v.fontWeight = readInt(c, key::fontWeight).value_or(d.fontWeight);
    v.duration = c.getDouble(key::duration).value_or(d.duration);
    v.lineHeight = c.getDouble(key::lineHeight).value_or(d.lineHeight);
    v.blockTop = c.getBool(key::blockTop).value_or(d.blockTop);
    v.blockBottom = c.getBool(key::blockBottom).value_or(d.blockBottom);
    v.blockScroll = c.getBool(key::blockScroll).value_or(d.blockScroll);
    v.blockColor = c.getBool(key::blockColor).value_or(d.blockColor);
    v.blockKeywords = c.getStringList(key::blockKeywords).value_or(d.blockKeywords);
    v.blockSources = c.getStringList(key::blockSources).value_or(d.blockSources);
    v.massiveMode = c.getBool(key::massiveMode).value_or(d.massiveMode);
    v.timelineOffset = c.getDouble(key::timelineOffset).value_or(d.timelineOffset);
    v.borderEnabled = c.getBool(key::borderEnabled).value_or(d.borderEnabled);
    v.borderSize = c.getDouble(key::borderSize).value_or(d.borderSize);
    v.followVideoSpeed = c.getBool(key::followVideoSpeed).value_or(d.followVideoSpeed);
    v.customApiUrl = c.getString(key::customApiUrl);
    v.danmakuSource = c.getString(key::danmakuSource).value_or(d.danmakuSource);
    v.priorityPlatform = c.getString(key::priorityPlatform).value_or(d.priorityPlatform);
    v.studioSequentialMatch =
        c.getBool(key::studioSequentialMatch).value_or(d.studioSequentialMatch);
    v.fallbackAllPlatforms = c.getBool(key::fallbackAllPlatforms).value_or(d.fallbackAllPlatforms);
    v.previewFilterKeywords =
        c.getStringList(key::previewFilterKeywords).value_or(d.previewFilterKeywords);
    v.osdLineChartEnable = c.getBool(key::osdLineChartEnable).value_or(d.osdLineChartEnable);
    v.osdLineChartTime = readInt(c, key::osdLineChartTime).value_or(d.osdLineChartTime);
    v.autoRefreshEnabled = c.getBool(key::autoRefreshEnabled).value_or(d.autoRefreshEnabled);
    v.autoRefreshInterval = readInt(c, key::autoRefreshInterval).value_or(d.autoRefreshInterval);
    v.manualSearchSources = c.getStringList(key::manualSearchSources);

    const Values before = values();
    _cache = std::move(v);
    announceChanges(before, *_cache);
}

// --- getters -------------------------------------------------------------------

bool DanmakuSettings::getEnabled() const {
    return values().enabled;
}
bool DanmakuSettings::getAutoOpenPanelOnFail() const {
    return values().autoOpenPanelOnFail;
}
int DanmakuSettings::getChConvert() const {
    return values().chConvert;
}
double DanmakuSettings::getFontSize() const {
    return values().fontSize;
}
double DanmakuSettings::getOpacity() const {
    return values().opacity;
}
double DanmakuSettings::getSpeed() const {
    return values().speed;
}
double DanmakuSettings::getArea() const {
    return values().area;
}
int DanmakuSettings::getFontWeight() const {
    return values().fontWeight;
}
double DanmakuSettings::getDuration() const {
    return values().duration;
}
double DanmakuSettings::getLineHeight() const {
    return values().lineHeight;
}
bool DanmakuSettings::getBlockTop() const {
    return values().blockTop;
}
bool DanmakuSettings::getBlockBottom() const {
    return values().blockBottom;
}
bool DanmakuSettings::getBlockScroll() const {
    return values().blockScroll;
}
bool DanmakuSettings::getBlockColor() const {
    return values().blockColor;
}
// The lists come back as values of their own: a caller that changes one
// changes nothing here.
QStringList DanmakuSettings::getBlockKeywords() const {
    return values().blockKeywords;
}
QStringList DanmakuSettings::getBlockSources() const {
    return values().blockSources;
}
bool DanmakuSettings::getMassiveMode() const {
    return values().massiveMode;
}
double DanmakuSettings::getTimelineOffset() const {
    return values().timelineOffset;
}
bool DanmakuSettings::getBorderEnabled() const {
    return values().borderEnabled;
}
double DanmakuSettings::getBorderSize() const {
    return values().borderSize;
}
bool DanmakuSettings::getFollowVideoSpeed() const {
    return values().followVideoSpeed;
}
std::optional<QString> DanmakuSettings::getCustomApiUrl() const {
    return values().customApiUrl;
}
QString DanmakuSettings::getDanmakuSource() const {
    return values().danmakuSource;
}
QString DanmakuSettings::getPriorityPlatform() const {
    return values().priorityPlatform;
}
bool DanmakuSettings::getStudioSequentialMatch() const {
    return values().studioSequentialMatch;
}
bool DanmakuSettings::getFallbackAllPlatforms() const {
    return values().fallbackAllPlatforms;
}
QStringList DanmakuSettings::getPreviewFilterKeywords() const {
    return values().previewFilterKeywords;
}
bool DanmakuSettings::getOsdLineChartEnable() const {
    return values().osdLineChartEnable;
}
int DanmakuSettings::getOsdLineChartTime() const {
    return values().osdLineChartTime;
}
bool DanmakuSettings::getAutoRefreshEnabled() const {
    return values().autoRefreshEnabled;
}
int DanmakuSettings::getAutoRefreshInterval() const {
    return values().autoRefreshInterval;
}
std::optional<QStringList> DanmakuSettings::getManualSearchSources() const {
    return values().manualSearchSources;
}

// --- setters -------------------------------------------------------------------
// Each clamps, puts the value into the memory and then writes the settings:
// a getter right after a setter sees the new value even when the write fails.

template <typename T>
void DanmakuSettings::put(T Values::*field, T value, Signal changed) {
    if (!_cache || (*_cache).*field == value) {
        return;
    }
    (*_cache).*field = std::move(value);
    (this->*changed)();
}

void DanmakuSettings::setEnabled(bool value) {
    put(&Values::enabled, value, &DanmakuSettings::enabledChanged);
    config().setBool(key::enabled, value);
}

void DanmakuSettings::setAutoOpenPanelOnFail(bool value) {
    put(&Values::autoOpenPanelOnFail, value, &DanmakuSettings::autoOpenPanelOnFailChanged);
    config().setBool(key::autoOpenPanelOnFail, value);
}

void DanmakuSettings::setChConvert(int value) {
    value = clampInt(value, 0, 2);
    put(&Values::chConvert, value, &DanmakuSettings::chConvertChanged);
    config().setInt(key::chConvert, value);
}

void DanmakuSettings::setFontSize(double value) {
    value = clampDouble(value, 0.5, 2.0);
    put(&Values::fontSize, value, &DanmakuSettings::fontSizeChanged);
    config().setDouble(key::fontSize, value);
}

void DanmakuSettings::setOpacity(double value) {
    value = clampDouble(value, 0.1, 1.0);
    put(&Values::opacity, value, &DanmakuSettings::opacityChanged);
    config().setDouble(key::opacity, value);
}

void DanmakuSettings::setSpeed(double value) {
    value = clampDouble(value, 0.5, 2.0);
    put(&Values::speed, value, &DanmakuSettings::speedChanged);
    config().setDouble(key::speed, value);
}

void DanmakuSettings::setArea(double value) {
    value = clampDouble(value, 0.0, 1.0);
    put(&Values::area, value, &DanmakuSettings::areaChanged);
    config().setDouble(key::area, value);
}

void DanmakuSettings::setFontWeight(int value) {
    value = clampInt(value, 1, 9);
    put(&Values::fontWeight, value, &DanmakuSettings::fontWeightChanged);
    config().setInt(key::fontWeight, value);
}

void DanmakuSettings::setDuration(double value) {
    value = clampDouble(value, 2.0, 16.0);
    put(&Values::duration, value, &DanmakuSettings::durationChanged);
    config().setDouble(key::duration, value);
}

void DanmakuSettings::setLineHeight(double value) {
    value = clampDouble(value, 0.0, 3.0);
    put(&Values::lineHeight, value, &DanmakuSettings::lineHeightChanged);
    config().setDouble(key::lineHeight, value);
}

void DanmakuSettings::setBlockTop(bool value) {
    put(&Values::blockTop, value, &DanmakuSettings::blockTopChanged);
    config().setBool(key::blockTop, value);
}

void DanmakuSettings::setBlockBottom(bool value) {
    put(&Values::blockBottom, value, &DanmakuSettings::blockBottomChanged);
    config().setBool(key::blockBottom, value);
}

void DanmakuSettings::setBlockScroll(bool value) {
    put(&Values::blockScroll, value, &DanmakuSettings::blockScrollChanged);
    config().setBool(key::blockScroll, value);
}

void DanmakuSettings::setBlockColor(bool value) {
    put(&Values::blockColor, value, &DanmakuSettings::blockColorChanged);
    config().setBool(key::blockColor, value);
}

void DanmakuSettings::setBlockKeywords(const QStringList& value) {
    put(&Values::blockKeywords, value, &DanmakuSettings::blockKeywordsChanged);
    config().setStringList(key::blockKeywords, value);
}

void DanmakuSettings::setBlockSources(const QStringList& value) {
    put(&Values::blockSources, value, &DanmakuSettings::blockSourcesChanged);
    config().setStringList(key::blockSources, value);
}

void DanmakuSettings::setMassiveMode(bool value) {
    put(&Values::massiveMode, value, &DanmakuSettings::massiveModeChanged);
    config().setBool(key::massiveMode, value);
}

void DanmakuSettings::setTimelineOffset(double value) {
    put(&Values::timelineOffset, value, &DanmakuSettings::timelineOffsetChanged);
    config().setDouble(key::timelineOffset, value);
}

void DanmakuSettings::setBorderEnabled(bool value) {
    put(&Values::borderEnabled, value, &DanmakuSettings::borderEnabledChanged);
    config().setBool(key::borderEnabled, value);
}

void DanmakuSettings::setBorderSize(double value) {
    value = clampDouble(value, 0.0, 3.0);
    put(&Values::borderSize, value, &DanmakuSettings::borderSizeChanged);
    config().setDouble(key::borderSize, value);
}

void DanmakuSettings::setFollowVideoSpeed(bool value) {
    put(&Values::followVideoSpeed, value, &DanmakuSettings::followVideoSpeedChanged);
    config().setBool(key::followVideoSpeed, value);
}

void DanmakuSettings::setCustomApiUrl(const std::optional<QString>& value) {
    if (!value || value->isEmpty()) {
        put(&Values::customApiUrl, std::optional<QString>(), &DanmakuSettings::customApiUrlChanged);
        config().remove(key::customApiUrl);
        return;
    }
    put(&Values::customApiUrl, value, &DanmakuSettings::customApiUrlChanged);
    config().setString(key::customApiUrl, *value);
}

void DanmakuSettings::setDanmakuSource(const QString& value) {
    put(&Values::danmakuSource, value, &DanmakuSettings::danmakuSourceChanged);
    config().setString(key::danmakuSource, value);
}

void DanmakuSettings::setPriorityPlatform(const QString& value) {
    put(&Values::priorityPlatform, value, &DanmakuSettings::priorityPlatformChanged);
    config().setString(key::priorityPlatform, value);
}

void DanmakuSettings::setStudioSequentialMatch(bool value) {
    put(&Values::studioSequentialMatch, value, &DanmakuSettings::studioSequentialMatchChanged);
    config().setBool(key::studioSequentialMatch, value);
}

void DanmakuSettings::setFallbackAllPlatforms(bool value) {
    put(&Values::fallbackAllPlatforms, value, &DanmakuSettings::fallbackAllPlatformsChanged);
    config().setBool(key::fallbackAllPlatforms, value);
}

void DanmakuSettings::setPreviewFilterKeywords(const QStringList& value) {
    put(&Values::previewFilterKeywords, value, &DanmakuSettings::previewFilterKeywordsChanged);
    config().setStringList(key::previewFilterKeywords, value);
}

void DanmakuSettings::setOsdLineChartEnable(bool value) {
    put(&Values::osdLineChartEnable, value, &DanmakuSettings::osdLineChartEnableChanged);
    config().setBool(key::osdLineChartEnable, value);
}

void DanmakuSettings::setOsdLineChartTime(int value) {
    value = clampInt(value, 1, 60);
    put(&Values::osdLineChartTime, value, &DanmakuSettings::osdLineChartTimeChanged);
    config().setInt(key::osdLineChartTime, value);
}

void DanmakuSettings::setAutoRefreshEnabled(bool value) {
    put(&Values::autoRefreshEnabled, value, &DanmakuSettings::autoRefreshEnabledChanged);
    config().setBool(key::autoRefreshEnabled, value);
}

void DanmakuSettings::setAutoRefreshInterval(int value) {
    value = clampInt(value, 30, 300);
    put(&Values::autoRefreshInterval, value, &DanmakuSettings::autoRefreshIntervalChanged);
    config().setInt(key::autoRefreshInterval, value);
}

void DanmakuSettings::setManualSearchSources(const QStringList& value) {
    put(&Values::manualSearchSources, std::optional<QStringList>(value),
        &DanmakuSettings::manualSearchSourcesChanged);
    config().setStringList(key::manualSearchSources, value);
}

void DanmakuSettings::resetPreviewFilterKeywords() {
    setPreviewFilterKeywords(defaultPreviewFilterKeywords());
}

QVariantMap DanmakuSettings::loadAll() const {
    const Values& v = values();
    return {
        {QStringLiteral("enabled"), v.enabled},
        {QStringLiteral("autoOpenPanelOnFail"), v.autoOpenPanelOnFail},
        {QStringLiteral("chConvert"), v.chConvert},
        {QStringLiteral("fontSize"), v.fontSize},
        {QStringLiteral("opacity"), v.opacity},
        {QStringLiteral("speed"), v.speed},
        {QStringLiteral("area"), v.area},
        {QStringLiteral("fontWeight"), v.fontWeight},
        {QStringLiteral("duration"), v.duration},
        {QStringLiteral("lineHeight"), v.lineHeight},
        {QStringLiteral("blockTop"), v.blockTop},
        {QStringLiteral("blockBottom"), v.blockBottom},
        {QStringLiteral("blockScroll"), v.blockScroll},
        {QStringLiteral("blockColor"), v.blockColor},
        {QStringLiteral("massiveMode"), v.massiveMode},
        {QStringLiteral("timelineOffset"), v.timelineOffset},
        {QStringLiteral("borderEnabled"), v.borderEnabled},
        {QStringLiteral("borderSize"), v.borderSize},
        {QStringLiteral("followVideoSpeed"), v.followVideoSpeed},
        {QStringLiteral("customApiUrl"), v.customApiUrl ? QVariant(*v.customApiUrl) : QVariant()},
        {QStringLiteral("danmakuSource"), v.danmakuSource},
        {QStringLiteral("priorityPlatform"), v.priorityPlatform},
        {QStringLiteral("studioSequentialMatch"), v.studioSequentialMatch},
        {QStringLiteral("fallbackAllPlatforms"), v.fallbackAllPlatforms},
        {QStringLiteral("previewFilterKeywords"), v.previewFilterKeywords},
        {QStringLiteral("osdLineChartEnabled"), v.osdLineChartEnable},
        {QStringLiteral("osdLineChartTime"), v.osdLineChartTime},
        {QStringLiteral("autoRefreshEnabled"), v.autoRefreshEnabled},
        {QStringLiteral("autoRefreshInterval"), v.autoRefreshInterval},
        {QStringLiteral("blockKeywords"), v.blockKeywords},
        {QStringLiteral("blockSources"), v.blockSources},
    };
}

void DanmakuSettings::announceChanges(const Values& before, const Values& after) {
    auto check = [&](auto field, Signal changed) {
        if (before.*field != after.*field) {
            (this->*changed)();
        }
    };
    check(&Values::enabled, &DanmakuSettings::enabledChanged);
    check(&Values::autoOpenPanelOnFail, &DanmakuSettings::autoOpenPanelOnFailChanged);
    check(&Values::chConvert, &DanmakuSettings::chConvertChanged);
    check(&Values::fontSize, &DanmakuSettings::fontSizeChanged);
    check(&Values::opacity, &DanmakuSettings::opacityChanged);
    check(&Values::speed, &DanmakuSettings::speedChanged);
    check(&Values::area, &DanmakuSettings::areaChanged);
    check(&Values::fontWeight, &DanmakuSettings::fontWeightChanged);
    check(&Values::duration, &DanmakuSettings::durationChanged);
    check(&Values::lineHeight, &DanmakuSettings::lineHeightChanged);
    check(&Values::blockTop, &DanmakuSettings::blockTopChanged);
    check(&Values::blockBottom, &DanmakuSettings::blockBottomChanged);
    check(&Values::blockScroll, &DanmakuSettings::blockScrollChanged);
    check(&Values::blockColor, &DanmakuSettings::blockColorChanged);
    check(&Values::blockKeywords, &DanmakuSettings::blockKeywordsChanged);
    check(&Values::blockSources, &DanmakuSettings::blockSourcesChanged);
    check(&Values::massiveMode, &DanmakuSettings::massiveModeChanged);
    check(&Values::timelineOffset, &DanmakuSettings::timelineOffsetChanged);
    check(&Values::borderEnabled, &DanmakuSettings::borderEnabledChanged);
    check(&Values::borderSize, &DanmakuSettings::borderSizeChanged);
    check(&Values::followVideoSpeed, &DanmakuSettings::followVideoSpeedChanged);
    check(&Values::customApiUrl, &DanmakuSettings::customApiUrlChanged);
    check(&Values::danmakuSource, &DanmakuSettings::danmakuSourceChanged);
    check(&Values::priorityPlatform, &DanmakuSettings::priorityPlatformChanged);
    check(&Values::studioSequentialMatch, &DanmakuSettings::studioSequentialMatchChanged);
    check(&Values::fallbackAllPlatforms, &DanmakuSettings::fallbackAllPlatformsChanged);
    check(&Values::previewFilterKeywords, &DanmakuSettings::previewFilterKeywordsChanged);
    check(&Values::osdLineChartEnable, &DanmakuSettings::osdLineChartEnableChanged);
    check(&Values::osdLineChartTime, &DanmakuSettings::osdLineChartTimeChanged);
    check(&Values::autoRefreshEnabled, &DanmakuSettings::autoRefreshEnabledChanged);
    check(&Values::autoRefreshInterval, &DanmakuSettings::autoRefreshIntervalChanged);
    check(&Values::manualSearchSources, &DanmakuSettings::manualSearchSourcesChanged);
}

#include "moc_danmaku_settings.cpp"
