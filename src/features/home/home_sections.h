#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/domain/media_library.h"
#include "core/providers/home_row_models.h"
#include "core/providers/homescreen_config_notifier.h"

class AppLocalizations;
class ProviderScope;

// The libraries in the configured order: those named in `orderedViews` in
// that order (an id without a library, or named again, adds nothing), then
// the rest in their own order. An empty order gives the list unchanged.
QList<domain::MediaLibrary> sortLibraries(const QList<domain::MediaLibrary>& libraries,
                                          const QStringList& orderedViews);

// The type word of a server type name: the movie word for "Movie", the series
// word for "Series" and "Episode", "" for any other.
QString getTypeLabel(const QString& type, const AppLocalizations& localizations);

// One row of the home list. A "latestmedia" slot gives one row per latest
// library; "livetv" and "activerecordings" give rows that draw nothing.
struct HomeRow {
    enum class Kind { myMedia, resume, resumeAudio, nextUp, latest, liveTv, activeRecordings };
    Kind kind = Kind::myMedia;
    // The slot it came from (0 to 6).
    int slot = 0;
    // The my-media row's button form (else its tile form).
    bool buttonForm = false;
    // A latest row's library.
    domain::MediaLibrary library;

    static QString kindName(Kind kind);
    bool operator==(const HomeRow&) const = default;
};

// What the configured sections give for a set of libraries.
struct HomeSectionsPlan {
    QList<HomeRow> rows;
    // Slots read, and slots that gave a section.
    int sections = 0;
    int rendered = 0;
    QList<domain::MediaLibrary> myMediaLibraries;
    QList<domain::MediaLibrary> latestLibraries;

    // "StandardContent: sections=7, rendered=5, myMediaLibraries=3, latestLibraries=3"
    QString logLine() const;
};

HomeSectionsPlan planHomeSections(const HomescreenConfigState& config,
                                  const QList<domain::MediaLibrary>& libraries);
// The plan of the scope's home configuration (its default while it has none,
// or holds another user's or server's) and libraries (none while they have no
// list, or hold another owner's) as they are now.
HomeSectionsPlan currentHomePlan(ProviderScope& scope);
// Calls `changed` on `receiver` whenever the configuration or the libraries change.
void followHomePlan(ProviderScope& scope, QObject* receiver, std::function<void()> changed);

// The standard layout's rows as one flat list (a ListView builds each row,
// and with it its provider's first request, only near the visible area). It
// follows the home configuration and the libraries of the app's scope; each
// rebuild logs the plan's line on "UI". `myMediaLibraries` is the my-media
// row's list.
class HomeSectionsModel : public QAbstractListModel, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(MediaLibraryListModel* myMediaLibraries READ myMediaLibraries CONSTANT)
    // The first slot listed: the hero showcase draws slot 0 itself and lists from 1.
    Q_PROPERTY(int firstSlot READ firstSlot WRITE setFirstSlot NOTIFY firstSlotChanged)
public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        SlotRole,
        ButtonFormRole,
        LibraryIdRole,
        LibraryNameRole
    };

    explicit HomeSectionsModel(QObject* parent = nullptr);
    explicit HomeSectionsModel(ProviderScope& scope, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_rows.size()); }
    const QList<HomeRow>& rows() const { return _rows; }
    MediaLibraryListModel* myMediaLibraries() { return &_myMedia; }
    int firstSlot() const { return _firstSlot; }
    void setFirstSlot(int slot);
    // A latest row's library (QML hands it to the library page).
    Q_INVOKABLE QVariant libraryAt(int row) const;

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void countChanged();
    void firstSlotChanged();

private:
    void setUp(ProviderScope& scope);
    void rebuild();

    int _firstSlot = 0;
    QPointer<ProviderScope> _scope;
    QList<HomeRow> _rows;
    MediaLibraryListModel _myMedia;
};
