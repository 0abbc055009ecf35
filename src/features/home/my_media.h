#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <memory>

#include <QCoro/QCoroTask>

#include "core/domain/media_library.h"
#include "core/providers/home_row_models.h"
#include "core/providers/homescreen_config_notifier.h"

class Clock;
class ProviderScope;
class Timer;

// The my-media list: the libraries in the user's order, without those the
// configuration leaves out of my media.
QList<domain::MediaLibrary> myMediaLibraryList(const QList<domain::MediaLibrary>& libraries,
                                               const HomescreenConfigState& config);
// The ids of `after` that `before` did not hold, in the order of `after`.
QStringList newLibraryIds(const QSet<QString>& before, const QList<domain::MediaLibrary>& after);

// The grid of library tiles at a window width: the largest cell width, the
// gaps, the cell's width : height and the side margins; cells share the row
// equally, as many as fit at most `maxCellWidth` wide.
struct MyMediaGrid {
    double maxCellWidth = 0;
    double rowSpacing = 0;
    double columnSpacing = 0;
    double aspectRatio = 0;
    double sideMargin = 0;

    int columns(double availableWidth) const;
    double cellWidth(double availableWidth) const;
};
MyMediaGrid myMediaGrid(double windowWidth);

// The my-media page: its view ("loading", "error", "empty", "grid"), the
// count line's number (0 while loading or failed), the libraries, and the
// pull-to-refresh that pops in only the libraries it brought, for 600 ms.
class MyMediaViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString view READ view NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(MediaLibraryListModel* libraries READ libraries CONSTANT)
    Q_PROPERTY(QStringList highlighted READ highlighted NOTIFY highlightedChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
public:
    static constexpr std::chrono::milliseconds kHighlight{600};

    explicit MyMediaViewModel(QObject* parent = nullptr);
    explicit MyMediaViewModel(ProviderScope& scope, QObject* parent = nullptr);
    ~MyMediaViewModel() override;

    QString view() const { return _view; }
    QString errorText() const { return _errorText; }
    int count() const { return _count; }
    MediaLibraryListModel* libraries() { return &_libraries; }
    QStringList highlighted() const { return _highlighted; }
    bool refreshing() const { return _refreshing; }

    Q_INVOKABLE bool isHighlighted(const QString& id) const { return _highlighted.contains(id); }
    Q_INVOKABLE QVariant libraryAt(int index) const;
    // Pull-to-refresh.
    Q_INVOKABLE void refresh();
    QCoro::Task<> runRefresh();
    // The error view's Retry.
    Q_INVOKABLE void retry();
    // What the system back action does: "closeDrawer" while the drawer is
    // open, else "pop".
    Q_INVOKABLE static QString backAction(bool drawerOpen);
    // The grid at a window width over `availableWidth` (inside the side
    // margins): the largest cell, the gaps, the ratio, the side margin, the
    // number of columns and the cell's width and height.
    Q_INVOKABLE static QVariantMap grid(double windowWidth, double availableWidth);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();
    void highlightedChanged();
    void refreshingChanged();

private:
    void setUp(ProviderScope& scope);
    void update();
    QSet<QString> heldIds() const;
    void setHighlighted(QStringList ids);

    QPointer<ProviderScope> _scope;
    std::unique_ptr<Timer> _clearHighlight;
    QString _view = QStringLiteral("loading");
    QString _errorText;
    int _count = 0;
    MediaLibraryListModel _libraries;
    QStringList _highlighted;
    bool _refreshing = false;
};
