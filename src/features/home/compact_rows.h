#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <functional>

#include <QCoro/QCoroTask>

#include "core/api/items_api_mixin.h"
#include "core/providers/future_items_row.h"
#include "core/providers/home_row_models.h"

class ProviderScope;

// The compact row along the bottom of the hero showcase, chosen by the value
// of the first home slot: the library cards for "smalllibrarytiles" and
// "librarybuttons", an item row for "resume" (episodes only), "resumeaudio",
// "latestmedia" (the first my-media library only) and "nextup"; any other
// value ("none", "livetv", ...) gives no row.
enum class CompactRow { none, libraries, resume, resumeAudio, latest, nextUp };
CompactRow compactRowFor(const QString& slotValue);
// "none", "libraries", "resume", "resumeAudio", "latest", "nextUp".
QString compactRowName(CompactRow row);
// An item row shows only with items: not while loading, failed or empty.
bool compactItemRowShown(CompactRow row, int itemCount, int libraryCount);

// The entry delay of the library card at `index`: 120 ms apart, at most
// 0.85 of the 1,400 ms entry (1,190 ms).
int libraryCardEntryDelayMs(int index);
inline constexpr int kLibraryCardEntryMs = 1400;
// The showcase's bottom row: 160 × the desktop scale, 10 more in TV mode.
double heroBottomRowHeight(double scale, bool tvMode);

// The query of a library's shuffle play: 50 playable items (movies, episodes
// and videos, from the whole library tree) in the server's random order.
ItemsFilter libraryShuffleQuery(const QString& libraryId);
inline constexpr int kLibraryShuffleLimit = 50;

// The shuffle play of a compact library card: the first of the random items
// opens in the player from its stored position. An empty answer, or a card
// gone meanwhile, does nothing; a failure is logged ("随机播放失败" on
// "Player") and posted to the app's error channel. Nothing on the home tab
// is refreshed afterwards.
struct LibraryShufflePlay {
    QPointer<ProviderScope> scope;
    QPointer<QObject> card;

    QCoro::Task<> run(QString libraryId) const;
};

// The showcase's data for QML: the first slot's value and its compact row,
// the my-media libraries, and the library cards' shuffle play.
class HeroSectionModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString slotValue READ slotValue NOTIFY changed)
    Q_PROPERTY(QString compactRow READ compactRowText NOTIFY changed)
    Q_PROPERTY(MediaLibraryListModel* libraries READ libraries CONSTANT)
    Q_PROPERTY(QString firstLibraryId READ firstLibraryId NOTIFY changed)
    Q_PROPERTY(QString firstLibraryName READ firstLibraryName NOTIFY changed)
    // The item row's list for "resume" (episodes only), "resumeAudio" and
    // "nextUp"; none for the others (the latest row is the first library's).
    Q_PROPERTY(FutureItemsRow* itemRow READ itemRow NOTIFY changed)
public:
    explicit HeroSectionModel(QObject* parent = nullptr);
    explicit HeroSectionModel(ProviderScope& scope, QObject* parent = nullptr);

    QString slotValue() const { return _slot; }
    CompactRow compactRow() const { return compactRowFor(_slot); }
    QString compactRowText() const { return compactRowName(compactRow()); }
    MediaLibraryListModel* libraries() { return &_libraries; }
    QString firstLibraryId() const;
    QString firstLibraryName() const;
    FutureItemsRow* itemRow() const;

    Q_INVOKABLE int entryDelay(int index) const { return libraryCardEntryDelayMs(index); }
    Q_INVOKABLE bool itemRowShown(int itemCount) const {
        return compactItemRowShown(compactRow(), itemCount, _libraries.count());
    }
    Q_INVOKABLE QVariant libraryAt(int index) const;
    // The item at `row` of a row's MediaItemListModel, as the taps take it.
    Q_INVOKABLE QVariant itemOf(QObject* model, int row) const;
    // A compact item card's picture: its backdrop at ceil(140 × ratio) wide,
    // else its primary picture at the default width, else "".
    Q_INVOKABLE QString compactPictureUrl(const QString& itemId, const QString& backdropTag,
                                          const QString& primaryTag, double pixelRatio) const;
    // Shuffle play of the library card `card`.
    Q_INVOKABLE void shufflePlay(const QString& libraryId, QObject* card);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    void setUp(ProviderScope& scope);
    void rebuild();

    QPointer<ProviderScope> _scope;
    QString _slot;
    MediaLibraryListModel _libraries;
};
