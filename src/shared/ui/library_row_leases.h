#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <memory>

#include "core/providers/library_row_providers.h"
#include "core/providers/library_row_views.h"

// A view's hold on one row of a library page: the member is fetched while
// some view holds it and goes one turn after the last one lets go.
//
//     LibraryItemsRow { id: resume; kind: "resume"; libraryId: page.libraryId }
//     ListView { model: resume.row ? resume.row.items : null }
//
// Kinds: "preview", "recentEpisodes", "latest", "resume".
class LibraryItemsRow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(QString libraryId READ libraryId WRITE setLibraryId NOTIFY libraryIdChanged)
    Q_PROPERTY(LibraryItemsRowView* row READ row NOTIFY rowChanged)
public:
    explicit LibraryItemsRow(QObject* parent = nullptr);
    ~LibraryItemsRow() override;

    QString kind() const { return _kind; }
    void setKind(const QString& kind);
    QString libraryId() const { return _libraryId; }
    void setLibraryId(const QString& libraryId);
    LibraryItemsRowView* row() const { return _row.get(); }

Q_SIGNALS:
    void kindChanged();
    void libraryIdChanged();
    void rowChanged();

private:
    void hold();

    QString _kind;
    QString _libraryId;
    FamilyLease<QString, LibraryItemsSlot> _lease;
    std::unique_ptr<LibraryItemsRowView> _row;
};

// The same for the movie recommendations of a library.
class LibraryRecommendationsRow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString libraryId READ libraryId WRITE setLibraryId NOTIFY libraryIdChanged)
    Q_PROPERTY(LibraryRecommendationsRowView* row READ row NOTIFY rowChanged)
public:
    explicit LibraryRecommendationsRow(QObject* parent = nullptr);
    ~LibraryRecommendationsRow() override;

    QString libraryId() const { return _libraryId; }
    void setLibraryId(const QString& libraryId);
    LibraryRecommendationsRowView* row() const { return _row.get(); }

Q_SIGNALS:
    void libraryIdChanged();
    void rowChanged();

private:
    QString _libraryId;
    FamilyLease<QString, LibraryRecommendationsSlot> _lease;
    std::unique_ptr<LibraryRecommendationsRowView> _row;
};
