/*
 * Shows one folder at a time as a flat model and resets it to move to another. The constructor,
 * goUp() and open() all change folder through setFolder(), which has reload() rebuild the rows
 * before it emits folderChanged(). That signal also stands for count and canGoUp, so whoever reads
 * them in response finds the new rows in place.
 */
#include "features/auth/backup_file_list.h"

#include <QDir>
#include <QFileInfo>

BackupFileList::BackupFileList(QObject* parent) : QAbstractListModel(parent) {
    setFolder(QDir::homePath());
}

int BackupFileList::rowCount(const QModelIndex& parent) const {
    // A valid parent is one of the rows, and rows have no children.
    return parent.isValid() ? 0 : int(_entries.size());
}

QVariant BackupFileList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= _entries.size()) {
        return {};
    }
    const Entry& entry = _entries.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case NameRole:
            return entry.name;
        case PathRole:
            return entry.path;
        case IsFolderRole:
            return entry.isFolder;
        default:
            return {};
    }
}

QHash<int, QByteArray> BackupFileList::roleNames() const {
    return {{NameRole, "name"}, {PathRole, "path"}, {IsFolderRole, "isFolder"}};
}

void BackupFileList::setFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.isDir()) {
        return;
    }
    // The canonical path has links and ".." resolved, so another spelling of the current folder
    // compares equal and does not reset the model.
    const QString path = info.canonicalFilePath();
    if (path == _folder) {
        return;
    }
    _folder = path;
    reload();
    Q_EMIT folderChanged();
}

bool BackupFileList::canGoUp() const {
    return !QDir(_folder).isRoot();
}

void BackupFileList::goUp() {
    QDir dir(_folder);
    if (dir.cdUp()) {
        setFolder(dir.path());
    }
}

QString BackupFileList::open(int row) {
    if (row < 0 || row >= _entries.size()) {
        return QString();
    }
    // A copy, because setFolder() ends in reload(), which clears _entries while entry.path is
    // still in use as its argument.
    const Entry entry = _entries.at(row);
    if (entry.isFolder) {
        setFolder(entry.path);
        return QString();
    }
    return entry.path;
}

void BackupFileList::reload() {
    beginResetModel();
    _entries.clear();
    const QDir dir(_folder);
    const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase;
    for (const QFileInfo& info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, order)) {
        _entries.append({info.fileName(), info.absoluteFilePath(), true});
    }
    for (const QFileInfo& info :
         dir.entryInfoList({QStringLiteral("*.json")}, QDir::Files, order)) {
        _entries.append({info.fileName(), info.absoluteFilePath(), false});
    }
    endResetModel();
}

#include "moc_backup_file_list.cpp"
