/*
 * Turns the configured section names and the library list into home rows, and serves those rows to
 * QML as a list model. currentHomePlan() reads both providers and passes their values to
 * planHomeSections(), which orders, filters and expands them. HomeSectionsModel runs that whole
 * path again on each change signalled through followHomePlan(), and resets itself only when its
 * rows differ. It stays empty until setUp() has given it a scope, from the constructor or from
 * componentComplete().
 */
#include "home_sections.h"

#include <QHash>
#include <QSet>

#include "core/logging/app_logger.h"
#include "core/providers/home_row_notifiers.h"
#include "core/providers/provider_scope.h"
#include "core/utils/app_localizations.h"
#include "home_types.h"
#include "shared/ui/app_scope.h"

// Each id gets one slot at its first position, and taking a library empties its slot, so it cannot
// come out twice. With libraries A, B, C and the order C, X, C, A, the first loop gives C and A,
// skipping X (unknown) and the second C (slot empty); the last loop adds B.
QList<domain::MediaLibrary> sortLibraries(const QList<domain::MediaLibrary>& libraries,
                                          const QStringList& orderedViews) {
    // Returns before ids are merged, so libraries sharing an id all stay in the list here, while
    // with an order only the last of them does.
    if (orderedViews.isEmpty()) {
        return libraries;
    }
    // A later library with the same id takes the place of the earlier one.
    QList<std::optional<domain::MediaLibrary>> slots;
    QHash<QString, qsizetype> slotOf;
    for (const domain::MediaLibrary& library : libraries) {
        const auto found = slotOf.constFind(library.id);
        if (found != slotOf.constEnd()) {
            // The newer library takes over the earlier position: A1, B, A2 with one id for both
            // A's leaves A2, B.
            slots[*found] = library;
        } else {
            slotOf.insert(library.id, slots.size());
            slots.append(library);
        }
    }
    QList<domain::MediaLibrary> sorted;
    for (const QString& id : orderedViews) {
        const auto found = slotOf.constFind(id);
        if (found == slotOf.constEnd() || !slots[*found]) {
            continue;
        }
        sorted.append(*slots[*found]);
        slots[*found].reset();
    }
    for (const std::optional<domain::MediaLibrary>& left : slots) {
        if (left) {
            sorted.append(*left);
        }
    }
    return sorted;
}

QString getTypeLabel(const QString& type, const AppLocalizations& localizations) {
    if (type == u"Movie") {
        return localizations.homeTypeMovie();
    }
    if (type == u"Series" || type == u"Episode") {
        return localizations.searchCategorySeries();
    }
    return QString();
}

QString HomeRow::kindName(Kind kind) {
    switch (kind) {
        case Kind::myMedia:
            return QStringLiteral("myMedia");
        case Kind::resume:
            return QStringLiteral("resume");
        case Kind::resumeAudio:
            return QStringLiteral("resumeAudio");
        case Kind::nextUp:
            return QStringLiteral("nextUp");
        case Kind::latest:
            return QStringLiteral("latest");
        case Kind::liveTv:
            return QStringLiteral("liveTv");
        case Kind::activeRecordings:
            return QStringLiteral("activeRecordings");
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // that checks enum switches can point out a new kind left without a name.
    return QString();
}

QString HomeSectionsPlan::logLine() const {
    return QStringLiteral(
               "StandardContent: sections=%1, rendered=%2, myMediaLibraries=%3, "
               "latestLibraries=%4")
        .arg(sections)
        .arg(rendered)
        .arg(myMediaLibraries.size())
        .arg(latestLibraries.size());
}

HomeSectionsPlan planHomeSections(const HomescreenConfigState& config,
                                  const QList<domain::MediaLibrary>& libraries) {
    HomeSectionsPlan plan;
    const QList<domain::MediaLibrary> ordered = sortLibraries(libraries, config.orderedViews);
    const QSet<QString> myMediaOut(config.myMediaExcludes.cbegin(), config.myMediaExcludes.cend());
    const QSet<QString> latestOut(config.latestItemsExcludes.cbegin(),
                                  config.latestItemsExcludes.cend());
    // The two exclude lists work independently: a library can be in both results, in one or in
    // neither, and both keep the sorted order.
    for (const domain::MediaLibrary& library : ordered) {
        if (!myMediaOut.contains(library.id)) {
            plan.myMediaLibraries.append(library);
        }
        if (!latestOut.contains(library.id)) {
            plan.latestLibraries.append(library);
        }
    }
    plan.sections = int(config.sections.size());
    using Kind = HomeRow::Kind;
    for (int slot = 0; slot < config.sections.size(); ++slot) {
        const QString& value = config.sections.at(slot);
        // The slot is the position in the configuration, not the row number, so it still matches
        // the configuration when earlier sections gave no row or several.
        auto add = [&](Kind kind, bool buttonForm = false) {
            plan.rows.append(HomeRow{kind, slot, buttonForm, {}});
        };
        if (value == u"smalllibrarytiles") {
            add(Kind::myMedia);
        } else if (value == u"librarybuttons") {
            add(Kind::myMedia, true);
        } else if (value == u"resume") {
            add(Kind::resume);
        } else if (value == u"resumeaudio") {
            add(Kind::resumeAudio);
        } else if (value == u"nextup") {
            add(Kind::nextUp);
        } else if (value == u"livetv") {
            add(Kind::liveTv);
        } else if (value == u"activerecordings") {
            add(Kind::activeRecordings);
        } else if (value == u"latestmedia") {
            // With the sections "resume", "latestmedia" and two latest libraries, the rows are
            // resume in slot 0 and two latest rows, both in slot 1; sections and rendered are both
            // 2. With no latest library the section adds no row but still counts as rendered.
            for (const domain::MediaLibrary& library : plan.latestLibraries) {
                plan.rows.append(HomeRow{Kind::latest, slot, false, library});
            }
        } else {
            // An unknown name skips the increment below, so it counts in sections but not in
            // rendered. The comparisons are exact, including case.
            continue;
        }
        ++plan.rendered;
    }
    return plan;
}

HomeSectionsPlan currentHomePlan(ProviderScope& scope) {
    // Only the signed-in user's: a layout or libraries still held for the
    // previous session count as none while the change of session goes on.
    const HomescreenConfigNotifier& layout = scope.read(homescreenConfigProvider);
    const LibrariesNotifier& libraryRow = scope.read(librariesProvider);
    const HomescreenConfigState config = layout.loadedKey() == layout.cacheKey()
                                             ? layout.valueOrDefault()
                                             : HomescreenConfigState{};
    const QList<domain::MediaLibrary> libraries =
        libraryRow.holdsCurrentOwner()
            ? libraryRow.currentList().value_or(QList<domain::MediaLibrary>())
            : QList<domain::MediaLibrary>();
    // Without libraries the other known sections still give their rows; only "latestmedia" gives
    // none.
    return planHomeSections(config, libraries);
}

// Only connects: `changed` is not called for the present state, so a caller does its own first
// build. Qt drops the connections when the receiver is destroyed.
void followHomePlan(ProviderScope& scope, QObject* receiver, std::function<void()> changed) {
    QObject::connect(&scope.read(homescreenConfigProvider), &HomescreenConfigNotifier::stateChanged,
                     receiver, changed);
    QObject::connect(&scope.read(librariesProvider), &LibrariesNotifier::stateChanged, receiver,
                     changed);
}

HomeSectionsModel::HomeSectionsModel(QObject* parent) : QAbstractListModel(parent) {}

HomeSectionsModel::HomeSectionsModel(ProviderScope& scope, QObject* parent)
    : QAbstractListModel(parent) {
    setUp(scope);
}

void HomeSectionsModel::componentComplete() {
    // A model built with a scope is already set up; a second setUp() would connect the signals
    // twice and rebuild twice per change.
    if (!_scope) {
        if (AppScope* app = AppScope::instance()) {
            setUp(app->scope());
        }
    }
}

void HomeSectionsModel::setUp(ProviderScope& scope) {
    _scope = &scope;
    followHomePlan(scope, this, [this] { rebuild(); });
    rebuild();
}

void HomeSectionsModel::rebuild() {
    if (!_scope) {
        return;
    }
    const HomeSectionsPlan plan = currentHomePlan(*_scope);
    AppLogger::ui().info(plan.logLine());
    // Set before the comparison of rows below, because a change to the my-media libraries alone
    // can leave every row equal and return early.
    _myMedia.setItems(plan.myMediaLibraries);
    QList<HomeRow> rows;
    for (const HomeRow& row : plan.rows) {
        if (row.slot >= _firstSlot) {
            rows.append(row);
        }
    }
    // Row equality includes the library a latest row carries, so a changed library resets the
    // model even when kinds and slots stay the same. Skipping equal rows spares the view from
    // rebuilding its delegates.
    if (rows == _rows) {
        return;
    }
    const int before = count();
    beginResetModel();
    _rows = rows;
    endResetModel();
    // Emitted after the reset has ended, so a handler that reads the model finds the new rows.
    if (before != count()) {
        Q_EMIT countChanged();
    }
}

// A flat list has no children, so a valid parent has zero rows.
int HomeSectionsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant HomeSectionsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) {
        return {};
    }
    const HomeRow& row = _rows.at(index.row());
    switch (role) {
        case KindRole:
            return HomeRow::kindName(row.kind);
        case SlotRole:
            return row.slot;
        case ButtonFormRole:
            return row.buttonForm;
        case LibraryIdRole:
            // Only latest rows are given a library; in the others this is a default-constructed
            // one.
            return row.library.id;
        case LibraryNameRole:
            return row.library.name;
        default:
            return {};
    }
}

// The signal goes out before the rebuild, so its handlers still see the old rows. If set before
// setUp(), the value is just stored, as rebuild() returns without a scope, and the first build
// then uses it.
void HomeSectionsModel::setFirstSlot(int slot) {
    if (_firstSlot == slot) {
        return;
    }
    _firstSlot = slot;
    Q_EMIT firstSlotChanged();
    rebuild();
}

QHash<int, QByteArray> HomeSectionsModel::roleNames() const {
    return {{KindRole, "kind"},
            {SlotRole, "slot"},
            {ButtonFormRole, "buttonForm"},
            {LibraryIdRole, "libraryId"},
            {LibraryNameRole, "libraryName"}};
}

// A row out of range gives an invalid QVariant, but a row that is not a latest row gives a valid
// one holding a default-constructed library.
QVariant HomeSectionsModel::libraryAt(int row) const {
    if (row < 0 || row >= count()) {
        return {};
    }
    return QVariant::fromValue(_rows.at(row).library);
}

#include "moc_home_sections.cpp"
