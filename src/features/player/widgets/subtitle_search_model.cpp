/*
 * Drives the subtitle search dialog from the language filter through the search and the chosen hit
 * to the download. search() replaces the results and clears the selection, select() remembers a
 * hit by its id, and download() looks that id up in the results again. Both tasks recheck after
 * their wait that the model exists and is not closed, and a search also checks that no newer one
 * has begun. Changes reach the view through the changed signal, and closeRequested tells the
 * dialog to go.
 */
#include "features/player/widgets/subtitle_search_model.h"

#include <QVariantMap>

#include "core/api/localize_error.h"
#include "core/utils/fire_and_forget.h"
#include "features/player/subtitle/subtitle_service.h"
#include "shared/widgets/toast_queue.h"

SubtitleSearchModel::SubtitleSearchModel(SubtitleService* service, Options options, QObject* parent)
    : QObject(parent),
      LogMixin(QStringLiteral("SubtitleSearchDialog")),
      _service(service),
      _options(std::move(options)) {
    if (!_options.toasts)
        _options.toasts = &ToastQueue::instance();
    // Reads _options, since `options` has been moved from by now; texts() also relies on _options
    // being set.
    _language = defaultLanguage(_options.subtitleLanguage, texts().localeName());
}

// The order matters: languageOptions pairs these keys with its labels by position.
const QStringList& SubtitleSearchModel::languageKeys() {
    static const QStringList keys{QStringLiteral("all"),   QStringLiteral("zh"),
                                  QStringLiteral("zh_TW"), QStringLiteral("en"),
                                  QStringLiteral("ja"),    QStringLiteral("ko")};
    return keys;
}

QString SubtitleSearchModel::defaultLanguage(const QString& preference, const QString& catalogue) {
    const QStringList& keys = languageKeys();
    // "all" as a preference does not count as a choice, so the catalogue decides: "all" with "ja"
    // opens on "ja", "fr" with "zh_TW" on "zh_TW", and "fr" with "de" on "all".
    if (preference != u"all" && keys.contains(preference))
        return preference;
    if (catalogue != u"all" && keys.contains(catalogue))
        return catalogue;
    return QStringLiteral("all");
}

std::optional<QString> SubtitleSearchModel::searchLanguage(const QString& key) {
    // Both Chinese filters send the same code, so they differ in the dialog but not in the query.
    if (key == u"zh" || key == u"zh_TW")
        return QStringLiteral("chi");
    if (key == u"en")
        return QStringLiteral("eng");
    if (key == u"ja")
        return QStringLiteral("jpn");
    if (key == u"ko")
        return QStringLiteral("kor");
    return std::nullopt;
}

AppLocalizations SubtitleSearchModel::texts() const {
    return _options.localizations ? _options.localizations() : AppLocalizations::english();
}

void SubtitleSearchModel::setSelectedLanguage(const QString& key) {
    // Unknown keys are ignored. A valid one changes only the filter; the hits shown stay until the
    // next search().
    if (key == _language || !languageKeys().contains(key))
        return;
    _language = key;
    Q_EMIT changed();
}

QVariantList SubtitleSearchModel::languageOptions() const {
    const AppLocalizations l10n = texts();
    // One label for each entry of languageKeys(), in the same order. A key added there needs its
    // label at the same place here, or labels[i] would run past the end.
    const QStringList labels{l10n.subtitleSearchAllLanguages(), l10n.languageChinese(),
                             l10n.languageChineseTraditional(), l10n.languageEnglish(),
                             l10n.languageJapanese(),           l10n.languageKorean()};
    QVariantList out;
    for (int i = 0; i < languageKeys().size(); ++i)
        out.append(QVariantMap{{QStringLiteral("key"), languageKeys()[i]},
                               {QStringLiteral("label"), labels[i]}});
    return out;
}

QVariantList SubtitleSearchModel::rows() const {
    const AppLocalizations l10n = texts();
    QVariantList out;
    // Every row carries the full set of keys: absent values become empty strings, so the view
    // never meets undefined. A format "srt" appears as "SRT" and a rating of 8 as "8.0".
    for (const domain::RemoteSubtitle& hit : _results) {
        QVariantMap row;
        row.insert(QStringLiteral("id"), hit.id);
        row.insert(QStringLiteral("name"), hit.name);
        row.insert(QStringLiteral("forced"), hit.isForced);
        row.insert(QStringLiteral("hearingImpaired"), hit.isHearingImpaired);
        row.insert(QStringLiteral("language"), hit.language.value_or(QString()));
        row.insert(QStringLiteral("format"), hit.format.value_or(QString()).toUpper());
        row.insert(
            QStringLiteral("downloads"),
            hit.downloadCount ? l10n.subtitleDownloadCount(int(*hit.downloadCount)) : QString());
        row.insert(QStringLiteral("rating"),
                   hit.communityRating ? QString::number(*hit.communityRating, 'f', 1) : QString());
        row.insert(QStringLiteral("provider"), hit.providerName.value_or(QString()));
        row.insert(QStringLiteral("selected"), _selected && *_selected == hit.id);
        out.append(row);
    }
    return out;
}

bool SubtitleSearchModel::showNoResults() const {
    // Requires a finished search without an error, so the notice does not appear before the first
    // search, during one or next to an error text.
    return _searched && !_searching && _error.isEmpty() && _results.isEmpty();
}

QCoro::Task<> SubtitleSearchModel::search() {
    QPointer<SubtitleSearchModel> self(this);
    QPointer<SubtitleService> service = _service;
    if (_closed || !service)
        co_return;
    // The old hits, error and selection are cleared before the signal, so the view shows an empty
    // running search straight away.
    _searching = true;
    _searched = true;
    _error.clear();
    _selected.reset();
    _results.clear();
    // A search may start while another is waiting. If search 1 answers after search 2 began, it
    // finds 2 instead of its own 1 and leaves without touching _searching, which now belongs to
    // search 2.
    const int generation = ++_searchGeneration;
    Q_EMIT changed();
    domain::SubtitleSearchQuery query;
    query.language = searchLanguage(_language);
    try {
        auto request = service->searchRemoteSubtitles(query);
        QList<domain::RemoteSubtitle> hits = co_await std::move(request);
        if (!self || self->_closed || self->_searchGeneration != generation)
            co_return;
        _results = std::move(hits);
    } catch (const std::exception& error) {
        // A late failure is dropped like a late answer; otherwise it would put an outdated error
        // over the newer search.
        if (!self || self->_closed || self->_searchGeneration != generation)
            co_return;
        const AppLocalizations l10n = texts();
        _error = l10n.subtitleSearchFailed(localizeError(l10n, error));
    }
    _searching = false;
    Q_EMIT changed();
}

void SubtitleSearchModel::select(int row) {
    if (row < 0 || row >= _results.size())
        return;
    // Keeps the id instead of the row number, because row numbers mean nothing once the results
    // are replaced.
    _selected = _results[row].id;
    Q_EMIT changed();
}

QCoro::Task<> SubtitleSearchModel::download() {
    QPointer<SubtitleSearchModel> self(this);
    QPointer<SubtitleService> service = _service;
    // _downloading blocks a second download while one is running.
    if (_closed || !service || !_selected || _downloading)
        co_return;
    // A copy, because a search started during the download empties _results while this task is
    // waiting.
    std::optional<domain::RemoteSubtitle> hit;
    for (const domain::RemoteSubtitle& r : _results) {
        if (r.id == *_selected)
            hit = r;
    }
    if (!hit)
        co_return;
    _downloading = true;
    Q_EMIT changed();
    try {
        auto request = service->downloadRemoteSubtitle(*hit);
        const std::optional<int> switched = co_await std::move(request);
        if (!self || self->_closed)
            co_return;
        // The server has the file; whether the player could turn it on is
        // told apart, so a failure to switch is not reported as success.
        if (switched)
            _options.toasts->showSuccess(texts().subtitleDownloadSuccess());
        else
            _options.toasts->showWarning(texts().subtitleDownloadedNotSwitched());
        // The flags change before the signals, so whoever reacts to them sees a finished, closed
        // model that refuses further searches and downloads.
        _downloading = false;
        _closed = true;
        Q_EMIT changed();
        Q_EMIT closeRequested(true);
    } catch (const std::exception& error) {
        if (!self || self->_closed)
            co_return;
        // The dialog stays open after a failure and this method leaves the selection alone, so the
        // user can try again.
        _downloading = false;
        Q_EMIT changed();
        const AppLocalizations l10n = texts();
        _options.toasts->showError(l10n.subtitleDownloadFailed(localizeError(l10n, error)));
    }
}

void SubtitleSearchModel::close() {
    if (_downloading && !_closed)
        return;  // Cancel is disabled while a download runs
    _closed = true;
    Q_EMIT closeRequested(false);
}

void SubtitleSearchModel::release() {
    // Unlike close(), this also works during a download and emits nothing. deleteLater() destroys
    // the object from the event loop, not in the middle of the current call.
    _closed = true;
    deleteLater();
}

void SubtitleSearchModel::startSearch() {
    // Service errors derived from std::exception are turned into the dialog's error text inside
    // search().
    fireAndForget(search(), logger(), QStringLiteral("字幕搜索失败"), LogLevel::Warning);
}

void SubtitleSearchModel::startDownload() {
    fireAndForget(download(), logger(), QStringLiteral("字幕下载失败"), LogLevel::Warning);
}

#include "moc_subtitle_search_model.cpp"
