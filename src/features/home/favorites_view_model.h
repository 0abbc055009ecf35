#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <stop_token>
#include <vector>

#include <QCoro/QCoroTask>

#include "core/providers/favorite_providers.h"
#include "core/providers/future_items_row.h"

class ProviderScope;

// The favourites tab: five rows (shows, episodes, collections, movies,
// people) over the six favourite lists, music held too though no row shows
// it. The lists are fetched when the tab is first shown, and again on each
// later showing of the tab and on a pull; nothing else (a resize, the theme,
// the language) fetches them. The play of a series picks the episode to
// continue; any other item goes out as playTap.
class FavoritesViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Whether the tab is the one shown; set by the view.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(FutureItemsRow* series READ series NOTIFY rowsChanged)
    Q_PROPERTY(FutureItemsRow* episodes READ episodes NOTIFY rowsChanged)
    Q_PROPERTY(FutureItemsRow* boxSets READ boxSets NOTIFY rowsChanged)
    Q_PROPERTY(FutureItemsRow* movies READ movies NOTIFY rowsChanged)
    Q_PROPERTY(FutureItemsRow* persons READ persons NOTIFY rowsChanged)
public:
    explicit FavoritesViewModel(QObject* parent = nullptr);
    explicit FavoritesViewModel(ProviderScope& scope, QObject* parent = nullptr);
    ~FavoritesViewModel() override;

    bool shown() const { return _shown; }
    void setShown(bool shown);
    FutureItemsRow* series() const { return row("series"); }
    FutureItemsRow* episodes() const { return row("episodes"); }
    FutureItemsRow* boxSets() const { return row("boxSets"); }
    FutureItemsRow* movies() const { return row("movies"); }
    FutureItemsRow* persons() const { return row("persons"); }

    // Pull-to-refresh and the cards' change actions: every list fetched again.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void handlePlay(const QVariant& item);
    Q_INVOKABLE QVariant itemAt(QObject* model, int row) const;

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void shownChanged();
    void rowsChanged();
    void playTap(const QVariant& item);
    void errorToast(const QString& message);

private:
    struct Held {
        QString kind;
        FamilyLease<FavoriteKey, FavoriteItemsSlot> lease;
        std::shared_ptr<FutureItemsRow> row;
    };
    void setUp(ProviderScope& scope);
    void hold();
    FutureItemsRow* row(const char* kind) const;
    QCoro::Task<> playSeries(QString seriesId);

    QPointer<ProviderScope> _scope;
    bool _shown = false;
    bool _held = false;
    std::vector<Held> _lists;
    std::stop_source _cancel;
};
