#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>
#include <memory>

#include <QCoro/QCoroTask>

#include "core/api/models/media_item.h"
#include "features/resume/resume_history_rules.h"

class ProviderScope;
class ResumeHistoryNotifier;
class Timer;

// The grid's cells: one per item, then, while another page may follow, the
// loading cell (`isLoader`).
class ResumeHistoryCells : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        IsLoaderRole = Qt::UserRole + 1,
        ItemIdRole,
        TitleRole,
        SubtitleRole,
        ImageUrlRole,
        ProgressRole,
        IsPlayedRole,
        IsFavoriteRole,
        ItemTypeRole,
        SeriesIdRole,
        ItemRole,
        HighlightedRole,
    };
    struct Facts {
        QList<api::MediaItem> items;
        bool hasMore = false;
        QSet<QString> highlighted;
        double cellWidth = 0;
        double pixelRatio = 1;
        QString localeName = QStringLiteral("en");
    };

    explicit ResumeHistoryCells(ProviderScope* scope, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setFacts(Facts facts);
    const Facts& facts() const { return _facts; }

private:
    QString imageUrlOf(const api::MediaItem& item) const;

    ProviderScope* _scope;
    Facts _facts;
};

// The resume-history page: the list of ResumeHistoryNotifier paged as the
// grid scrolls, pulled to refresh with the new cards highlighted for 600 ms,
// and the cards' play and open actions.
class ResumeHistoryViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ResumeHistoryCells* cells READ cells CONSTANT)
    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY layoutChanged)
    Q_PROPERTY(double devicePixelRatio READ devicePixelRatio WRITE setDevicePixelRatio NOTIFY
                   layoutChanged)
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY layoutChanged)
    // The grid's visible height; with the cells' measures it gives the
    // largest offset the trigger is checked against after each load.
    Q_PROPERTY(
        double viewportHeight READ viewportHeight WRITE setViewportHeight NOTIFY layoutChanged)
    Q_PROPERTY(bool narrow READ narrow NOTIFY layoutChanged)
    Q_PROPERTY(double sidePadding READ sidePadding NOTIFY layoutChanged)
    Q_PROPERTY(double cellWidth READ cellWidth NOTIFY layoutChanged)
    Q_PROPERTY(double cellHeight READ cellHeight NOTIFY layoutChanged)
    Q_PROPERTY(double rowSpacing READ rowSpacing NOTIFY layoutChanged)
    Q_PROPERTY(double columnSpacing READ columnSpacing NOTIFY layoutChanged)
    Q_PROPERTY(int columns READ columns NOTIFY layoutChanged)

    Q_PROPERTY(int itemCount READ itemCount NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    // "spinner", "error", "empty" or "grid".
    Q_PROPERTY(QString body READ body NOTIFY stateChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY stateChanged)
public:
    explicit ResumeHistoryViewModel(QObject* parent = nullptr);
    // Over a scope of the caller's (tests); QML's go over the app's.
    ResumeHistoryViewModel(ProviderScope* scope, QObject* parent);
    ~ResumeHistoryViewModel() override;

    ResumeHistoryCells* cells() { return &_cells; }
    double windowWidth() const { return _windowWidth; }
    void setWindowWidth(double width);
    double devicePixelRatio() const { return _dpr; }
    void setDevicePixelRatio(double ratio);
    QString localeName() const { return _localeName; }
    void setLocaleName(const QString& name);
    double viewportHeight() const { return _viewportHeight; }
    void setViewportHeight(double height);
    // The grid's largest offset: its rows of cells and its 16 px margins
    // above and below, less the viewport.
    double maxExtent() const;
    bool narrow() const { return _windowWidth < 600; }
    double sidePadding() const { return grid().sidePadding; }
    double cellWidth() const { return grid().cellWidth; }
    double cellHeight() const { return grid().cellHeight; }
    double rowSpacing() const { return grid().rowSpacing; }
    double columnSpacing() const { return grid().columnSpacing; }
    int columns() const { return grid().columns; }

    int itemCount() const;
    bool isLoading() const;
    bool hasMore() const;
    QString errorText() const;
    QString body() const;
    bool refreshing() const { return _refreshing; }

    // The page opened: the first load.
    Q_INVOKABLE void open();
    Q_INVOKABLE void retry();
    // After every scroll (the view's offset and largest offset): the next
    // page when the end is near. Every load and change of layout checks
    // again by itself, at the last offset.
    Q_INVOKABLE void checkTrigger(double offset, double maxExtent);
    // Pull-to-refresh; failures are only logged.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void play(int row);
    Q_INVOKABLE void openDetail(int row);
    // The detail page opened from a card closed, or a card's hover buttons
    // changed its item: the list is loaded again.
    Q_INVOKABLE void reload();

    // The incremental refresh; the new ids, or none when it failed or was overtaken.
    QCoro::Task<> refreshTask();
    QCoro::Task<> playTask(api::MediaItem item);

Q_SIGNALS:
    void layoutChanged();
    void stateChanged();
    // Push the detail page for the item (a domain::MediaItem in the QVariant).
    void detailRequested(const QString& itemId, const QVariant& item);
    void toastError(const QString& message);

private:
    resume_history::Grid grid() const;
    void updateCells();
    void stateArrived();
    void recheck();

    QPointer<ProviderScope> _scope;
    ResumeHistoryNotifier* _notifier = nullptr;
    ResumeHistoryCells _cells;
    double _windowWidth = 1280;
    double _dpr = 1;
    QString _localeName = QStringLiteral("en");
    QSet<QString> _highlighted;
    std::unique_ptr<Timer> _highlightTimer;
    bool _refreshing = false;
    double _viewportHeight = 0;
    double _lastOffset = 0;
};
