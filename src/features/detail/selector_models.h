#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

#include "features/detail/detail_types.h"

// The menu of the version selector: one entry per version in the item's
// order, with its name, its detail line and whether it carries the check
// mark; `currentText` is the capsule's choice (the shown version's name) and
// `compactText` its short form for a capsule without the room for it.
//
// The versions come as a QVariant holding a MediaSourceList (the form a view
// model hands to QML), or through setMediaSources.
class MediaSourceMenuModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        QVariant mediaSources READ mediaSourcesVariant WRITE setMediaSourcesVariant NOTIFY changed)
    // The domain::MediaSource whose name the capsule shows.
    Q_PROPERTY(QVariant selectedSource READ selectedSourceVariant WRITE setSelectedSourceVariant
                   NOTIFY changed)
    // The chosen version's id; "" for none.
    Q_PROPERTY(QString selectedId READ selectedId WRITE setSelectedId NOTIFY changed)
    Q_PROPERTY(QString currentText READ currentText NOTIFY changed)
    Q_PROPERTY(QString compactText READ compactText NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
public:
    enum Role { ValueRole = Qt::UserRole + 1, TextRole, DetailRole, HasDetailRole, CheckedRole };

    explicit MediaSourceMenuModel(QObject* parent = nullptr);

    void setMediaSources(const QList<domain::MediaSource>& sources);
    void setSelectedSource(const std::optional<domain::MediaSource>& source);
    void setSelectedId(const QString& id);

    QVariant mediaSourcesVariant() const { return QVariant::fromValue(MediaSourceList{_sources}); }
    void setMediaSourcesVariant(const QVariant& sources);
    QVariant selectedSourceVariant() const;
    void setSelectedSourceVariant(const QVariant& source);
    QString selectedId() const { return _selectedId.value_or(QString()); }
    QString currentText() const;
    QString compactText() const;
    int count() const { return int(_sources.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void changed();

private:
    QList<domain::MediaSource> _sources;
    std::optional<domain::MediaSource> _selected;
    std::optional<QString> _selectedId;
};

// The menu of the subtitle selector: the close-subtitle entry (value -1),
// then one entry per stream (value: the server's stream index) with its
// display name; `currentText` is the capsule's choice. Texts in the
// catalogue of `localeName`.
class SubtitleMenuModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    // A MediaStreamList: the chosen version's subtitle streams.
    Q_PROPERTY(QVariant streams READ streamsVariant WRITE setStreamsVariant NOTIFY changed)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY changed)
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY changed)
    Q_PROPERTY(QString currentText READ currentText NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
public:
    enum Role { ValueRole = Qt::UserRole + 1, TextRole, CheckedRole };

    explicit SubtitleMenuModel(QObject* parent = nullptr);

    void setStreams(const QList<domain::MediaStream>& streams);
    QVariant streamsVariant() const { return QVariant::fromValue(MediaStreamList{_streams}); }
    void setStreamsVariant(const QVariant& streams);
    int selectedIndex() const { return _selectedIndex; }
    void setSelectedIndex(int index);
    QString localeName() const { return _localeName; }
    void setLocaleName(const QString& name);
    QString currentText() const;
    int count() const { return int(_streams.size()) + 1; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void changed();

private:
    void refresh();

    QList<domain::MediaStream> _streams;
    int _selectedIndex = -1;
    QString _localeName = QStringLiteral("en");
};
