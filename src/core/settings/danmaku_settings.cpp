/*
 * Holds the comment settings in memory and moves them to and from the settings file. Until init()
 * has built a full set of values, getters answer from the defaults and setters pass their value on
 * to the settings without keeping it in memory. After that a setter updates the memory, signals a
 * real change, and writes at once or puts the value on a waiting list that flush() empties. Reads
 * consult that same list before the file, so a reload doesn't undo a change still waiting. A
 * change announced by the settings, unless it comes from a write made here, queues one init() on
 * the event loop.
 */
#include "core/settings/danmaku_settings.h"

#include <QUrl>
#include <algorithm>
#include <chrono>
#include <limits>

#include "core/foundation/state_error.h"
#include "core/logging/app_logger.h"
#include "core/utils/clock.h"

namespace {

namespace key {
// The names under which values are stored. Renaming one makes init() find the setting absent and
// fall back to its default. onConfigChanged() reacts only to names starting with "danmaku_", so a
// new key needs that prefix to be reloaded when another process changes it.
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

// Built on the first call and kept for the life of the process, so values() can hand out a
// reference to it.
const DanmakuSettings::Values& defaults() {
    static const DanmakuSettings::Values values;
    return values;
}

// The inclusive range of a clamped number, for its setter and its read alike.
template <typename T>
struct Range {
    T low;
    T high;
    // std::clamp needs low to be no greater than high. With the font size range, 2.7 gives 2.0,
    // 0.1 gives 0.5 and 1.3 stays as it is.
    T operator()(T value) const { return std::clamp(value, low, high); }
};

namespace range {
// init() passes these to the reads and the setters call them directly, so a limit changed here
// changes both. The defaults in Values lie inside their ranges; a default moved outside would show
// unclamped before init() and clamped after it. The timeline offset has no range because it takes
// any number.
constexpr Range<int> chConvert{0, 2};
constexpr Range<double> fontSize{0.5, 2.0};
constexpr Range<double> opacity{0.1, 1.0};
constexpr Range<double> speed{0.5, 2.0};
constexpr Range<double> area{0.0, 1.0};
constexpr Range<int> fontWeight{1, 9};
constexpr Range<double> duration{2.0, 16.0};
constexpr Range<double> lineHeight{0.0, 3.0};
constexpr Range<double> borderSize{0.0, 3.0};
constexpr Range<int> osdLineChartTime{1, 60};
constexpr Range<int> autoRefreshInterval{30, 300};
}  // namespace range

// A comment-server address as it may be stored: an absolute http or https URL
// with a host, without the user name and password it may have been given.
// Nothing for any other text.
std::optional<QString> commentServerUrl(const QString& text) {
    // Spaces around a pasted address are dropped first. Strict parsing then rejects malformed text
    // instead of repairing it into some other address.
    QUrl url(text.trimmed(), QUrl::StrictMode);
    // A relative path or a bare word can be a valid QUrl, so the host is checked as well.
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return std::nullopt;
    // Done before the text is built, so neither the memory nor a value written by
    // setCustomApiUrl() carries the user name or password.
    url.setUserInfo(QString());
    // The fully encoded form percent-encodes spaces and non-ASCII characters, so the stored text
    // passes the strict parse again at the next init().
    return url.toString(QUrl::FullyEncoded);
}

// The typed reads of init(): this process's deferred value of a key first,
// then the settings file's. A value of another type than the key's gives the
// default and a warning; null counts as absent.
class Reader {
public:
    using Deferred = QList<std::pair<QString, SettingValue>>;
    // Keeps references only: the settings and the waiting list must outlive the reader. init()
    // uses it as a local for a single pass.
    Reader(const ZirvConfig& config, const Deferred& deferred)
        : _config(config), _deferred(deferred) {}

    // Doesn't look at the waiting list, and neither do the text and list reads: only setters of
    // int and double values can defer a write. A deferrable setting of another type would need
    // that lookup here, or a reload would bring back the old file value.
    bool boolean(const QString& k, bool fallback) const {
        return orDefault(k, _config.getBool(k), fallback);
    }

    // The waiting value is looked up as qint64 because store() widens an int to that type before
    // saving it.
    int integer(const QString& k, int fallback, std::optional<Range<int>> range = {}) const {
        std::optional<qint64> v = deferredValue<qint64>(k);
        if (!v)
            v = _config.getInt(k);
        // A hand-edited number beyond an int is cut to the range rather than wrapped.
        std::optional<int> n;
        // A stored 4294967297 becomes 2147483647 here, and the range for the chart time then makes
        // it 60. A plain conversion to int would wrap it to 1, which lies in that range and would
        // pass as a real choice.
        if (v)
            n = int(std::clamp<qint64>(*v, std::numeric_limits<int>::min(),
                                       std::numeric_limits<int>::max()));
        // The default is chosen before the range is applied, so a missing value and an
        // out-of-range one leave by the same path. Without a range the number is returned as it
        // is.
        const int value = orDefault(k, n, fallback);
        return range ? (*range)(value) : value;
    }

    // Tries the waiting value, then a stored decimal, then a stored whole number. A duration
    // stored as 20 is read as 20.0 and clamped to 16.0.
    double decimal(const QString& k, double fallback,
                   std::optional<Range<double>> range = {}) const {
        std::optional<double> v = deferredValue<double>(k);
        if (!v)
            v = _config.getDouble(k);
        if (!v) {
            // A whole number ("8") where a decimal belongs is that decimal.
            if (const std::optional<qint64> whole = _config.getInt(k))
                v = double(*whole);
        }
        // Comes after the whole-number attempt, so a warning is logged only when neither numeric
        // read gave a value.
        const double value = orDefault(k, v, fallback);
        return range ? (*range)(value) : value;
    }

    QString text(const QString& k, const QString& fallback) const {
        return orDefault(k, _config.getString(k), fallback);
    }

    QStringList list(const QString& k, const QStringList& fallback) const {
        return orDefault(k, _config.getStringList(k), fallback);
    }

    // The keys that may be absent: none when unset (or mistyped).
    std::optional<QStringList> optionalList(const QString& k) const {
        return orNone(k, _config.getStringList(k));
    }

    // Two different failures warn here: orNone() reports a value that isn't text, and the check
    // below reports text that isn't an acceptable address. An absent or null key gives none
    // silently. The address is normalized in memory only; init() doesn't write the result back.
    std::optional<QString> serverUrl(const QString& k) const {
        const std::optional<QString> stored = orNone(k, _config.getString(k));
        if (!stored)
            return std::nullopt;
        std::optional<QString> url = commentServerUrl(*stored);
        if (!url)
            warn(k);
        return url;
    }

private:
    // An entry matches only if it also holds exactly the type T; otherwise the search ends with
    // none and the caller turns to the file. save() keeps at most one entry for a key, so the
    // first match is the current one.
    template <typename T>
    std::optional<T> deferredValue(const QString& k) const {
        for (const auto& [key, value] : _deferred) {
            if (key == k) {
                if (const T* v = std::get_if<T>(&value))
                    return *v;
            }
        }
        return std::nullopt;
    }

    // An empty read can mean absent, null or of another type. A key that exists and isn't null,
    // yet gave no value, must hold another type, and only that case is worth a warning.
    template <typename T>
    std::optional<T> orNone(const QString& k, std::optional<T> read) const {
        if (!read && _config.containsKey(k) && !_config.isNull(k))
            warn(k);
        return read;
    }

    // Goes through orNone() so that a mistyped value is reported before the default takes its
    // place.
    template <typename T>
    T orDefault(const QString& k, std::optional<T> read, const T& fallback) const {
        return orNone(k, std::move(read)).value_or(fallback);
    }

    // Logs the key alone, never the stored value, so an address holding a password doesn't end up
    // in the log.
    static void warn(const QString& k) {
        AppLogger::storage().warning(QStringLiteral("弹幕设置类型无效，使用默认值: ") + k);
    }

    const ZirvConfig& _config;
    const Deferred& _deferred;
};

}  // namespace

// Serves both as the initial value in Values and as what resetPreviewFilterKeywords() stores, so
// the two can't drift apart.
QStringList DanmakuSettings::defaultPreviewFilterKeywords() {
    return {QStringLiteral("预告"), QStringLiteral("pv")};
}

// Keeps plain pointers to both objects. The settings must outlive this one, because the destructor
// may still write to them. Nothing is read here: values stay at their defaults until init() is
// called.
DanmakuSettings::DanmakuSettings(ZirvConfig& config, Clock& clock, QObject* parent)
    : QObject(parent), _config(&config), _clock(&clock) {
    connect(&config, &ZirvConfig::changed, this, &DanmakuSettings::onConfigChanged);
}

// Delegates so that the connection to the settings' change signal is made here too.
DanmakuSettings::DanmakuSettings(ZirvConfig& config, QObject* parent)
    : DanmakuSettings(config, Clock::system(), parent) {}

// Leaves both pointers null and connects nothing. The clock is still never used through a null
// pointer, because save() calls config() first and that throws.
DanmakuSettings::DanmakuSettings(QObject* parent) : QObject(parent) {}

// Without this a slider change made less than 300 ms before shutdown would be lost with the timer.
DanmakuSettings::~DanmakuSettings() {
    flush();
}

// The one place that turns missing settings into an error. Callers run it before they change their
// own state, so a throw leaves no half-done write behind.
ZirvConfig& DanmakuSettings::config() const {
    if (!_config) {
        throw StateError("ZirvConfig not initialized. Call ZirvConfig.init() first.");
    }
    return *_config;
}

// Returns a reference to the live memory, which the next put() or init() changes in place. Code
// that needs the old values afterwards must take a copy, as init() does.
const DanmakuSettings::Values& DanmakuSettings::values() const {
    return _cache ? *_cache : defaults();
}

void DanmakuSettings::init() {
    // config() is evaluated first, so when it throws, the reload flag and the memory are both
    // untouched.
    const Reader r(config(), _deferred);
    // This read covers whatever reload was queued. The queued call finds the flag down and does
    // nothing, while a later change can queue a new one.
    _reloadQueued = false;
    const Values& d = defaults();
    // Built whole before it replaces the memory: readers never see half of it.
    Values v;
    v.enabled = r.boolean(key::enabled, d.enabled);
    v.autoOpenPanelOnFail = r.boolean(key::autoOpenPanelOnFail, d.autoOpenPanelOnFail);
    v.chConvert = r.integer(key::chConvert, d.chConvert, range::chConvert);
    v.fontSize = r.decimal(key::fontSize, d.fontSize, range::fontSize);
    v.opacity = r.decimal(key::opacity, d.opacity, range::opacity);
    v.speed = r.decimal(key::speed, d.speed, range::speed);
    v.area = r.decimal(key::area, d.area, range::area);
    v.fontWeight = r.integer(key::fontWeight, d.fontWeight, range::fontWeight);
    v.duration = r.decimal(key::duration, d.duration, range::duration);
    v.lineHeight = r.decimal(key::lineHeight, d.lineHeight, range::lineHeight);
    v.blockTop = r.boolean(key::blockTop, d.blockTop);
    v.blockBottom = r.boolean(key::blockBottom, d.blockBottom);
    v.blockScroll = r.boolean(key::blockScroll, d.blockScroll);
    v.blockColor = r.boolean(key::blockColor, d.blockColor);
    v.blockKeywords = r.list(key::blockKeywords, d.blockKeywords);
    v.blockSources = r.list(key::blockSources, d.blockSources);
    v.massiveMode = r.boolean(key::massiveMode, d.massiveMode);
    // Passed without a range, to match its setter, which stores any number.
    v.timelineOffset = r.decimal(key::timelineOffset, d.timelineOffset);
    v.borderEnabled = r.boolean(key::borderEnabled, d.borderEnabled);
    v.borderSize = r.decimal(key::borderSize, d.borderSize, range::borderSize);
    v.followVideoSpeed = r.boolean(key::followVideoSpeed, d.followVideoSpeed);
    v.customApiUrl = r.serverUrl(key::customApiUrl);
    v.danmakuSource = r.text(key::danmakuSource, d.danmakuSource);
    v.priorityPlatform = r.text(key::priorityPlatform, d.priorityPlatform);
    v.studioSequentialMatch = r.boolean(key::studioSequentialMatch, d.studioSequentialMatch);
    v.fallbackAllPlatforms = r.boolean(key::fallbackAllPlatforms, d.fallbackAllPlatforms);
    v.previewFilterKeywords = r.list(key::previewFilterKeywords, d.previewFilterKeywords);
    v.osdLineChartEnable = r.boolean(key::osdLineChartEnable, d.osdLineChartEnable);
    v.osdLineChartTime =
        r.integer(key::osdLineChartTime, d.osdLineChartTime, range::osdLineChartTime);
    v.autoRefreshEnabled = r.boolean(key::autoRefreshEnabled, d.autoRefreshEnabled);
    v.autoRefreshInterval =
        r.integer(key::autoRefreshInterval, d.autoRefreshInterval, range::autoRefreshInterval);
    v.manualSearchSources = r.optionalList(key::manualSearchSources);

    // Has to be a copy: values() refers to the memory that the next line overwrites, and comparing
    // it with itself would announce nothing. On the first init() this is a copy of the defaults,
    // so only settings that differ from them signal.
    const Values before = values();
    _cache = std::move(v);
    // Runs after the replacement, so a slot that calls any getter already sees the complete new
    // set.
    announceChanges(before, *_cache);
}

// Ignores other parts of the settings, this object's own writes, anything before the first init(),
// and further keys while a reload is waiting. If another process changes five comment keys, the
// first announcement queues the reload and the other four return here.
void DanmakuSettings::onConfigChanged(const QString& key) {
    if (!key.startsWith(QLatin1String("danmaku_")) || _writing.contains(key) || !_cache ||
        _reloadQueued) {
        return;
    }
    // A file read again announces its keys one by one: one init() for them all.
    _reloadQueued = true;
    // Queued rather than called directly, so the remaining announcements of the same file read can
    // arrive first. Passing this object as the context makes Qt drop the call if the object is
    // destroyed before it runs.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is already down if someone called init() directly in the meantime; a second
            // read would then be wasted.
            if (_reloadQueued) {
                init();
            }
        },
        Qt::QueuedConnection);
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
// None and a set address are kept apart here; the QML property folds none into an empty text.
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
// None means no choice was stored, while an empty list is a stored choice of nothing. Callers that
// need the difference must use this or hasManualSearchSources().
std::optional<QStringList> DanmakuSettings::getManualSearchSources() const {
    return values().manualSearchSources;
}

// --- setters -------------------------------------------------------------------
// Each clamps, puts the value into the memory and then writes the settings:
// a getter right after a setter sees the new value even when the write fails.

template <typename T>
void DanmakuSettings::put(T Values::*field, T value, Signal changed) {
    // An equal value gives no signal, which stops a two-way QML binding from going round in
    // circles. Before init() the memory stays empty: filling it from a single setter would make
    // isLoaded() true with every other value still at its default.
    if (!_cache || (*_cache).*field == value) {
        return;
    }
    (*_cache).*field = std::move(value);
    (this->*changed)();
}

// The value goes to both places from here. put() may find nothing to change, but save() runs
// regardless, so setting the current value again still writes it.
template <typename T>
void DanmakuSettings::store(T Values::*field, T value, const QString& key, Signal changed,
                            Write write) {
    put(field, value, changed);
    if constexpr (std::is_same_v<T, int>) {
        // Reader::integer() looks for a qint64 in the waiting list, so the widening here and the
        // type there must stay the same.
        save(key, qint64(value), write);
    } else {
        save(key, std::move(value), write);
    }
}

// Names the keys in _writing for the length of the call, so that onConfigChanged() doesn't answer
// this object's own write with a reload.
void DanmakuSettings::writeToConfig(const QList<std::pair<QString, SettingValue>>& values) {
    ZirvConfig& c = config();
    // Restoring a copy, rather than clearing the list, keeps an outer write's keys in place when a
    // slot reacting to that write calls another setter.
    const QStringList before = _writing;
    for (const auto& [key, value] : values) {
        _writing << key;
    }
    // All values go in one call, so a drag that touched several settings costs one write instead
    // of one for each key.
    c.setValues(values);
    _writing = before;
}

// Keeps at most one waiting entry for a key, whichever way the value is written.
void DanmakuSettings::save(const QString& key, SettingValue value, Write write) {
    config();  // the StateError before anything is kept
    const auto pending = std::find_if(_deferred.begin(), _deferred.end(),
                                      [&](const auto& entry) { return entry.first == key; });
    if (write == Write::Deferred) {
        if (pending != _deferred.end()) {
            // Overwrites in place, so the entry keeps its position. Speed 1.0, opacity 0.5, then
            // speed 1.2 leaves speed 1.2 followed by opacity 0.5, and the intermediate speed is
            // never written.
            pending->second = std::move(value);
        } else {
            _deferred.append({key, std::move(value)});
        }
        // Made on the first deferred change and then reused. The connection belongs inside this
        // block: made on each change, it would run flush() several times per timeout.
        if (!_deferredTimer) {
            _deferredTimer = _clock->createTimer();
            _deferredTimer->setSingleShot(true);
            connect(_deferredTimer.get(), &Timer::timeout, this, &DanmakuSettings::flush);
        }
        // Starting again pushes the deadline back. Changes at 0, 100 and 250 ms lead to a single
        // write at about 550 ms.
        _deferredTimer->start(std::chrono::milliseconds(kDeferredWriteMs));
        return;
    }
    // Written now, it replaces what was waiting for the key.
    if (pending != _deferred.end()) {
        // If the old entry stayed, a later flush() would write it over the newer value. The timer
        // may keep running; with nothing left waiting, flush() simply returns.
        _deferred.erase(pending);
    }
    writeToConfig({{key, std::move(value)}});
}

// Leaves the waiting list alone, which suits the custom address, its one caller, since that key is
// never deferred. For a slider's key, a waiting entry would bring the key back at the next
// flush().
void DanmakuSettings::removeKey(const QString& key) {
    ZirvConfig& c = config();
    _writing << key;
    c.remove(key);
    _writing.removeOne(key);
}

// Reached from the timer, from QML when a slider is released, and from the destructor. Stopping
// the timer first avoids a needless timeout after an early call.
void DanmakuSettings::flush() {
    if (_deferredTimer) {
        _deferredTimer->stop();
    }
    // Also lets an instance made without settings be destroyed quietly, where config() would
    // throw.
    if (_deferred.isEmpty() || !_config) {
        return;
    }
    // The list is emptied before the write starts, so a change deferred by a slot during the write
    // goes into a fresh list and waits for its own flush.
    const QList<std::pair<QString, SettingValue>> values = std::exchange(_deferred, {});
    writeToConfig(values);
}

void DanmakuSettings::setEnabled(bool value) {
    store(&Values::enabled, value, key::enabled, &DanmakuSettings::enabledChanged);
}

void DanmakuSettings::setAutoOpenPanelOnFail(bool value) {
    store(&Values::autoOpenPanelOnFail, value, key::autoOpenPanelOnFail,
          &DanmakuSettings::autoOpenPanelOnFailChanged);
}

// Clamped before store(), so the memory, the signal and the file agree. A 5 becomes 2; if the
// memory already holds 2, nothing is signalled, though 2 is still written.
void DanmakuSettings::setChConvert(int value, Write write) {
    store(&Values::chConvert, range::chConvert(value), key::chConvert,
          &DanmakuSettings::chConvertChanged, write);
}

void DanmakuSettings::setFontSize(double value, Write write) {
    store(&Values::fontSize, range::fontSize(value), key::fontSize,
          &DanmakuSettings::fontSizeChanged, write);
}

void DanmakuSettings::setOpacity(double value, Write write) {
    store(&Values::opacity, range::opacity(value), key::opacity, &DanmakuSettings::opacityChanged,
          write);
}

void DanmakuSettings::setSpeed(double value, Write write) {
    store(&Values::speed, range::speed(value), key::speed, &DanmakuSettings::speedChanged, write);
}

void DanmakuSettings::setArea(double value, Write write) {
    store(&Values::area, range::area(value), key::area, &DanmakuSettings::areaChanged, write);
}

void DanmakuSettings::setFontWeight(int value, Write write) {
    store(&Values::fontWeight, range::fontWeight(value), key::fontWeight,
          &DanmakuSettings::fontWeightChanged, write);
}

void DanmakuSettings::setDuration(double value, Write write) {
    store(&Values::duration, range::duration(value), key::duration,
          &DanmakuSettings::durationChanged, write);
}

void DanmakuSettings::setLineHeight(double value, Write write) {
    store(&Values::lineHeight, range::lineHeight(value), key::lineHeight,
          &DanmakuSettings::lineHeightChanged, write);
}

void DanmakuSettings::setBlockTop(bool value) {
    store(&Values::blockTop, value, key::blockTop, &DanmakuSettings::blockTopChanged);
}

void DanmakuSettings::setBlockBottom(bool value) {
    store(&Values::blockBottom, value, key::blockBottom, &DanmakuSettings::blockBottomChanged);
}

void DanmakuSettings::setBlockScroll(bool value) {
    store(&Values::blockScroll, value, key::blockScroll, &DanmakuSettings::blockScrollChanged);
}

void DanmakuSettings::setBlockColor(bool value) {
    store(&Values::blockColor, value, key::blockColor, &DanmakuSettings::blockColorChanged);
}

void DanmakuSettings::setBlockKeywords(const QStringList& value) {
    store(&Values::blockKeywords, value, key::blockKeywords,
          &DanmakuSettings::blockKeywordsChanged);
}

void DanmakuSettings::setBlockSources(const QStringList& value) {
    store(&Values::blockSources, value, key::blockSources, &DanmakuSettings::blockSourcesChanged);
}

void DanmakuSettings::setMassiveMode(bool value) {
    store(&Values::massiveMode, value, key::massiveMode, &DanmakuSettings::massiveModeChanged);
}

// Negative offsets pass through unchanged, since no range applies.
void DanmakuSettings::setTimelineOffset(double value, Write write) {
    store(&Values::timelineOffset, value, key::timelineOffset,
          &DanmakuSettings::timelineOffsetChanged, write);
}

void DanmakuSettings::setBorderEnabled(bool value) {
    store(&Values::borderEnabled, value, key::borderEnabled,
          &DanmakuSettings::borderEnabledChanged);
}

void DanmakuSettings::setBorderSize(double value, Write write) {
    store(&Values::borderSize, range::borderSize(value), key::borderSize,
          &DanmakuSettings::borderSizeChanged, write);
}

void DanmakuSettings::setFollowVideoSpeed(bool value) {
    store(&Values::followVideoSpeed, value, key::followVideoSpeed,
          &DanmakuSettings::followVideoSpeedChanged);
}

// Returns false only for text that isn't an acceptable address, and then neither memory nor
// settings are touched. QML writes go through setCustomApiUrlText(), which drops this result.
bool DanmakuSettings::setCustomApiUrl(const std::optional<QString>& value) {
    // Only truly empty text clears the address. Text made of spaces alone goes on to the check
    // below, where trimming leaves nothing to parse, and it is refused.
    if (!value || value->isEmpty()) {
        put(&Values::customApiUrl, std::optional<QString>(), &DanmakuSettings::customApiUrlChanged);
        removeKey(key::customApiUrl);
        return true;
    }
    const std::optional<QString> url = commentServerUrl(*value);
    if (!url) {
        return false;
    }
    // The memory takes the normalized address, so the getter may return something other than what
    // was passed in: trimmed, encoded and without credentials. It is also exactly what is saved,
    // so a later init() sees no change.
    put(&Values::customApiUrl, url, &DanmakuSettings::customApiUrlChanged);
    save(key::customApiUrl, *url);
    return true;
}

// Any text is accepted and stored as given; no list of known names is checked here or when it is
// read back.
void DanmakuSettings::setDanmakuSource(const QString& value) {
    put(&Values::danmakuSource, value, &DanmakuSettings::danmakuSourceChanged);
    save(key::danmakuSource, value);
}

void DanmakuSettings::setPriorityPlatform(const QString& value) {
    put(&Values::priorityPlatform, value, &DanmakuSettings::priorityPlatformChanged);
    save(key::priorityPlatform, value);
}

void DanmakuSettings::setStudioSequentialMatch(bool value) {
    store(&Values::studioSequentialMatch, value, key::studioSequentialMatch,
          &DanmakuSettings::studioSequentialMatchChanged);
}

void DanmakuSettings::setFallbackAllPlatforms(bool value) {
    store(&Values::fallbackAllPlatforms, value, key::fallbackAllPlatforms,
          &DanmakuSettings::fallbackAllPlatformsChanged);
}

void DanmakuSettings::setPreviewFilterKeywords(const QStringList& value) {
    store(&Values::previewFilterKeywords, value, key::previewFilterKeywords,
          &DanmakuSettings::previewFilterKeywordsChanged);
}

void DanmakuSettings::setOsdLineChartEnable(bool value) {
    store(&Values::osdLineChartEnable, value, key::osdLineChartEnable,
          &DanmakuSettings::osdLineChartEnableChanged);
}

void DanmakuSettings::setOsdLineChartTime(int value, Write write) {
    store(&Values::osdLineChartTime, range::osdLineChartTime(value), key::osdLineChartTime,
          &DanmakuSettings::osdLineChartTimeChanged, write);
}

void DanmakuSettings::setAutoRefreshEnabled(bool value) {
    store(&Values::autoRefreshEnabled, value, key::autoRefreshEnabled,
          &DanmakuSettings::autoRefreshEnabledChanged);
}

void DanmakuSettings::setAutoRefreshInterval(int value, Write write) {
    store(&Values::autoRefreshInterval, range::autoRefreshInterval(value), key::autoRefreshInterval,
          &DanmakuSettings::autoRefreshIntervalChanged, write);
}

// An empty list still counts as a choice and makes hasManualSearchSources() true. No setter goes
// back to none; that happens when init() finds the key absent, null or mistyped. The memory holds
// an optional and the settings a plain list, hence the separate put() and save().
void DanmakuSettings::setManualSearchSources(const QStringList& value) {
    put(&Values::manualSearchSources, std::optional<QStringList>(value),
        &DanmakuSettings::manualSearchSourcesChanged);
    save(key::manualSearchSources, value);
}

void DanmakuSettings::resetPreviewFilterKeywords() {
    setPreviewFilterKeywords(defaultPreviewFilterKeywords());
}

// The names here are the ones callers look up, not the stored keys, and they are written out by
// hand: a new setting shows up only once it is added. Before init() the map holds the defaults.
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

// Used by init() alone, as put() signals for single changes. A setting missing from this list
// would still reload, but QML bindings would go on showing its old value.
void DanmakuSettings::announceChanges(const Values& before, const Values& after) {
    // The field parameter is generic because each member pointer has its own type. Decimals are
    // compared exactly, so even a tiny difference counts as a change.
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
    // Going from none to an empty list counts as a difference too, which hasManualSearchSources
    // relies on, as it shares this signal.
    check(&Values::manualSearchSources, &DanmakuSettings::manualSearchSourcesChanged);
}

#include "moc_danmaku_settings.cpp"
