/*
 * Turns a list of versions and a list of subtitle streams into flat rows for two menus. Setters
 * ignore a value equal to the stored one. A new list resets the model, while a new chosen id,
 * stream index or locale keeps the rows and reports only the roles that depend on it. The label
 * texts and row data are not stored but worked out from the members on each read, so a setter must
 * store its value before it signals.
 */
#include "features/detail/selector_models.h"

#include "core/utils/app_localizations.h"
#include "features/detail/detail_selectors.h"

namespace {

// The catalogues are made once per locale: a menu is rebuilt on every change.
const AppLocalizations& textsFor(const QString& localeName) {
    // Shared by all callers and never emptied. The hash may move its entries as it grows, but each
    // catalogue stays where it was allocated, so references returned earlier remain valid.
    static QHash<QString, std::shared_ptr<AppLocalizations>> catalogues;
    auto& texts = catalogues[localeName];
    if (!texts)
        texts = std::make_shared<AppLocalizations>(localeName);
    return *texts;
}

}  // namespace

MediaSourceMenuModel::MediaSourceMenuModel(QObject* parent) : QAbstractListModel(parent) {}

void MediaSourceMenuModel::setMediaSources(const QList<domain::MediaSource>& sources) {
    // Without this check an equal list would still reset the model, and attached views would drop
    // and rebuild their rows.
    if (sources == _sources)
        return;
    beginResetModel();
    _sources = sources;
    endResetModel();
    Q_EMIT changed();
}

void MediaSourceMenuModel::setMediaSourcesVariant(const QVariant& sources) {
    // A variant that does not convert yields a default-constructed MediaSourceList, so a wrong
    // type raises no error here.
    setMediaSources(sources.value<MediaSourceList>().items);
}

void MediaSourceMenuModel::setSelectedSource(const std::optional<domain::MediaSource>& source) {
    if (source == _selected)
        return;
    // Feeds only currentText and compactText. The check marks follow _selectedId, so no row
    // changes and changed() is enough.
    _selected = source;
    Q_EMIT changed();
}

QVariant MediaSourceMenuModel::selectedSourceVariant() const {
    return _selected ? QVariant::fromValue(*_selected) : QVariant();
}

void MediaSourceMenuModel::setSelectedSourceVariant(const QVariant& source) {
    // Anything that is not a MediaSource, such as undefined from QML, clears the selection.
    if (source.canConvert<domain::MediaSource>())
        setSelectedSource(source.value<domain::MediaSource>());
    else
        setSelectedSource(std::nullopt);
}

void MediaSourceMenuModel::setSelectedId(const QString& id) {
    // QML has no optional, so "" stands for no choice and is stored as nullopt; selectedId() maps
    // it back.
    const std::optional<QString> next = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    if (next == _selectedId)
        return;
    _selectedId = next;
    // With no rows, the last index would be row -1, which is not a valid index.
    if (!_sources.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(_sources.size()) - 1), {CheckedRole});
    Q_EMIT changed();
}

QString MediaSourceMenuModel::currentText() const {
    return _selected ? _selected->name.value_or(QString()) : QString();
}

QString MediaSourceMenuModel::compactText() const {
    return _selected ? detail_selectors::compactSourceName(*_selected, _sources) : QString();
}

int MediaSourceMenuModel::rowCount(const QModelIndex& parent) const {
    // A flat list: rows have no children, so a valid parent has to report 0.
    return parent.isValid() ? 0 : int(_sources.size());
}

QVariant MediaSourceMenuModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _sources.size())
        return {};
    const domain::MediaSource& source = _sources.at(index.row());
    switch (role) {
        case ValueRole:
            return source.id;
        case Qt::DisplayRole:
        case TextRole:
            return source.name.value_or(QString());
        case DetailRole:
            return detail_selectors::sourceDetailLine(source).value_or(QString());
        case HasDetailRole:
            return detail_selectors::sourceDetailLine(source).has_value();
        case CheckedRole:
            return detail_selectors::isChosenSource(source, _selectedId);
        default:
            return {};
    }
}

QHash<int, QByteArray> MediaSourceMenuModel::roleNames() const {
    return {{ValueRole, "value"},
            {TextRole, "text"},
            {DetailRole, "detail"},
            {HasDetailRole, "hasDetail"},
            {CheckedRole, "checked"}};
}

SubtitleMenuModel::SubtitleMenuModel(QObject* parent) : QAbstractListModel(parent) {}

void SubtitleMenuModel::setStreams(const QList<domain::MediaStream>& streams) {
    if (streams == _streams)
        return;
    beginResetModel();
    _streams = streams;
    endResetModel();
    Q_EMIT changed();
}

void SubtitleMenuModel::setStreamsVariant(const QVariant& streams) {
    setStreams(streams.value<MediaStreamList>().items);
}

void SubtitleMenuModel::setSelectedIndex(int index) {
    if (index == _selectedIndex)
        return;
    _selectedIndex = index;
    refresh();
}

void SubtitleMenuModel::setLocaleName(const QString& name) {
    // An empty name falls back to "en", so textsFor is not asked for a nameless catalogue.
    const QString next = name.isEmpty() ? QStringLiteral("en") : name;
    if (next == _localeName)
        return;
    _localeName = next;
    refresh();
}

void SubtitleMenuModel::refresh() {
    // The range is never empty, because count() includes the close entry even without streams.
    // TextRole is listed for a locale change, CheckedRole for a new selection.
    Q_EMIT dataChanged(index(0), index(count() - 1), {TextRole, CheckedRole});
    Q_EMIT changed();
}

QString SubtitleMenuModel::currentText() const {
    return detail_selectors::selectedSubtitleLabel(_streams, _selectedIndex, textsFor(_localeName));
}

int SubtitleMenuModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant SubtitleMenuModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    const int row = index.row();
    // Row 0 is the close entry, so stream rows are shifted by one. Streams with index 2 and 5 give
    // three rows with the values -1, 2 and 5. The value is the stream's own index, not its place
    // in the list.
    const int value = row == 0 ? -1 : int(_streams.at(row - 1).index);
    switch (role) {
        case ValueRole:
            return value;
        case Qt::DisplayRole:
        case TextRole:
            return row == 0 ? textsFor(_localeName).playerCloseSubtitle()
                            : detail_selectors::subtitleDisplayName(_streams.at(row - 1),
                                                                    textsFor(_localeName));
        case CheckedRole:
            return detail_selectors::isChosenSubtitle(value, _selectedIndex);
        default:
            return {};
    }
}

QHash<int, QByteArray> SubtitleMenuModel::roleNames() const {
    return {{ValueRole, "value"}, {TextRole, "text"}, {CheckedRole, "checked"}};
}

#include "moc_selector_models.cpp"
