#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QList>
#include <QString>

// The backup file picker's view of one folder: its sub-folders, then its
// ".json" files, each group by name (case ignored); hidden entries and other
// files are left out. Opening a folder shows it; the parent is one step up.
class BackupFileList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY folderChanged)
    Q_PROPERTY(int count READ count NOTIFY folderChanged)
public:
    enum Role { NameRole = Qt::UserRole + 1, PathRole, IsFolderRole };

    // Starts in the user's home folder.
    explicit BackupFileList(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QString& folder() const { return _folder; }
    // A folder that does not exist changes nothing.
    void setFolder(const QString& folder);
    bool canGoUp() const;
    int count() const { return int(_entries.size()); }

    Q_INVOKABLE void goUp();
    // A folder row opens it and gives ""; a file row gives its path.
    Q_INVOKABLE QString open(int row);

Q_SIGNALS:
    void folderChanged();

private:
    struct Entry {
        QString name;
        QString path;
        bool isFolder = false;
    };
    void reload();

    QString _folder;
    QList<Entry> _entries;
};
