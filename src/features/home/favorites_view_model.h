#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariant>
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
    // The window's width, set by the view.
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY layoutChanged)
    // The space above the first row, and whether the tab lays its own dark
    // fill under the rows (the hero on a desktop window, on a theme that has
    // no picture or frosted background of its own).
    Q_PROPERTY(double topSpace READ topSpace NOTIFY layoutChanged)
    Q_PROPERTY(bool fillsBackground READ fillsBackground NOTIFY layoutChanged)
    // The disc of the pull-to-refresh mark (grey 900, whatever the theme).
    Q_PROPERTY(QColor pullIndicatorBackground READ pullIndicatorBackground CONSTANT)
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
    QColor pullIndicatorBackground() const { return QColor::fromRgba(0xFF212121); }
    double width() const { return _width; }
    void setWidth(double width);
    double topSpace() const;
    bool fillsBackground() const;

    static double topSpaceFor(bool heroOn, double width);
    static bool fillsBackgroundFor(bool heroOn, double width, const QString& theme);

    // Pull-to-refresh and the cards' change actions: every list fetched again.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void handlePlay(const QVariant& item);
    Q_INVOKABLE QVariant itemAt(QObject* model, int row) const;

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void shownChanged();
    void rowsChanged();
    void layoutChanged();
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

    bool heroOn() const;

    QPointer<ProviderScope> _scope;
    double _width = 1280;
    bool _shown = false;
    bool _held = false;
    std::vector<Held> _lists;
    std::stop_source _cancel;
};
