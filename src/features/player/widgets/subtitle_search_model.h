#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/domain/subtitle_search.h"
#include "core/logging/app_logger.h"
#include "core/utils/app_localizations.h"

class SubtitleService;
class ToastQueue;

// The subtitle search dialog's state and actions: the language filter, one
// search of the server's remote subtitle providers, the hits as rows, the
// chosen hit, and its download (which also switches it on). The dialog's
// view only binds to it. Nothing is kept between two openings.
class SubtitleSearchModel : public QObject, private LogMixin {
    Q_OBJECT
    Q_PROPERTY(
        QString selectedLanguage READ selectedLanguage WRITE setSelectedLanguage NOTIFY changed)
    // {key, label} per filter option, in order.
    Q_PROPERTY(QVariantList languageOptions READ languageOptions CONSTANT)
    // One map per hit: id, name, forced, hearingImpaired, language, format,
    // downloads, rating, provider, selected.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool searched READ searched NOTIFY changed)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(bool downloading READ downloading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool showNoResults READ showNoResults NOTIFY changed)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)
public:
    struct Options {
        // The "subtitle_language" setting.
        QString subtitleLanguage;
        std::function<AppLocalizations()> localizations;
        // The process's queue when unset.
        ToastQueue* toasts = nullptr;
    };

    SubtitleSearchModel(SubtitleService* service, Options options, QObject* parent = nullptr);

    // The filter the dialog opens on: the preference when it is one of the
    // five languages, else the interface's catalogue when it is, else "all".
    static QString defaultLanguage(const QString& preference, const QString& catalogue);
    // The language sent to the server for a filter key; none for "all".
    static std::optional<QString> searchLanguage(const QString& key);
    static const QStringList& languageKeys();

    QString selectedLanguage() const { return _language; }
    void setSelectedLanguage(const QString& key);
    QVariantList languageOptions() const;
    QVariantList rows() const;
    const QList<domain::RemoteSubtitle>& results() const { return _results; }
    bool searched() const { return _searched; }
    bool searching() const { return _searching; }
    bool downloading() const { return _downloading; }
    QString errorText() const { return _error; }
    bool showNoResults() const;
    bool hasSelection() const { return _selected.has_value(); }

    QCoro::Task<> search();
    QCoro::Task<> download();
    // The dialog went: answers that arrive later are dropped.
    Q_INVOKABLE void close();
    // The dialog's view went (by any means): the model goes too; a running
    // search or download ends without touching it.
    Q_INVOKABLE void release();

    Q_INVOKABLE void startSearch();
    Q_INVOKABLE void select(int row);
    Q_INVOKABLE void startDownload();

Q_SIGNALS:
    void changed();
    // The dialog closes; `downloaded` after a download.
    void closeRequested(bool downloaded);

private:
    AppLocalizations texts() const;

    QPointer<SubtitleService> _service;
    Options _options;
    QString _language;
    QList<domain::RemoteSubtitle> _results;
    std::optional<QString> _selected;
    bool _searched = false;
    bool _searching = false;
    bool _downloading = false;
    bool _closed = false;
    // Counts the searches: only the latest one's answer is shown.
    int _searchGeneration = 0;
    QString _error;
};
