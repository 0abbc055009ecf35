#pragma once

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>

#include "core/providers/person_providers.h"
#include "features/detail/person_rules.h"

class EmbyApi;
class ProviderScope;

// The person page of one person id: the person and the filmography from
// their cache-first entries, and everything the page draws, derived here so
// that the view only binds. What leaves the page (a detail page) is a signal
// the root view's route turns into a push.
class PersonPageViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Set by the opener, once.
    Q_PROPERTY(QString personId READ personId WRITE setPersonId NOTIFY changed)
    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY changed)
    Q_PROPERTY(
        double devicePixelRatio READ devicePixelRatio WRITE setDevicePixelRatio NOTIFY changed)

    // "loading" (the skeleton), "error" (the error view) or "content".
    Q_PROPERTY(QString state READ state NOTIFY changed)
    // "Error: <the failure>".
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

    Q_PROPERTY(bool phone READ phone NOTIFY changed)
    Q_PROPERTY(double portraitWidth READ portraitWidth NOTIFY changed)
    Q_PROPERTY(double headerHeight READ headerHeight NOTIFY changed)
    Q_PROPERTY(double headerInset READ headerInset NOTIFY changed)
    Q_PROPERTY(double portraitGap READ portraitGap NOTIFY changed)
    Q_PROPERTY(double infoIconSize READ infoIconSize NOTIFY changed)
    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY changed)
    Q_PROPERTY(double rowHeight READ rowHeight NOTIFY changed)
    Q_PROPERTY(double rowInset READ rowInset NOTIFY changed)
    Q_PROPERTY(double sideInset READ sideInset NOTIFY changed)

    // The person.
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString portraitUrl READ portraitUrl NOTIFY changed)
    Q_PROPERTY(QString birthDate READ birthDate NOTIFY changed)
    Q_PROPERTY(QString birthPlace READ birthPlace NOTIFY changed)
    Q_PROPERTY(QString age READ age NOTIFY changed)
    // One decimal ("8.5"); "" without a rating.
    Q_PROPERTY(QString rating READ rating NOTIFY changed)
    Q_PROPERTY(QString biography READ biography NOTIFY changed)
    Q_PROPERTY(bool overviewExpanded READ overviewExpanded WRITE setOverviewExpanded NOTIFY changed)
    Q_PROPERTY(
        bool isLibrariesExpanded READ isLibrariesExpanded WRITE setLibrariesExpanded NOTIFY changed)
    // The person as an item, for the portrait's hover layer and its menu.
    Q_PROPERTY(QVariant personItem READ personItem NOTIFY changed)

    // "loading" (the shimmer row), "none" (nothing: failed or empty) or "content".
    Q_PROPERTY(QString filmographyState READ filmographyState NOTIFY changed)
    // One map a year: year, label, count ("(3)"), cards (one map a card).
    Q_PROPERTY(QVariantList yearGroups READ yearGroups NOTIFY changed)

public:
    explicit PersonPageViewModel(QObject* parent = nullptr);
    PersonPageViewModel(ProviderScope& scope, QObject* parent = nullptr);
    ~PersonPageViewModel() override;

    void classBegin() override {}
    void componentComplete() override;

    QString personId() const { return _personId; }
    void setPersonId(const QString& id);
    double windowWidth() const { return _width; }
    void setWindowWidth(double width);
    double devicePixelRatio() const { return _dpr; }
    void setDevicePixelRatio(double ratio);

    QString state() const { return _state; }
    QString errorText() const { return _errorText; }
    bool phone() const;
    double portraitWidth() const { return metrics().portraitWidth; }
    double headerHeight() const { return metrics().headerHeight; }
    double headerInset() const { return metrics().headerInset; }
    double portraitGap() const { return metrics().portraitGap; }
    double infoIconSize() const { return metrics().infoIconSize; }
    double cardWidth() const { return metrics().cardWidth; }
    double rowHeight() const { return metrics().rowHeight; }
    double rowInset() const { return metrics().rowInset; }
    double sideInset() const { return metrics().sideInset; }

    QString name() const;
    QString portraitUrl() const;
    QString birthDate() const;
    QString birthPlace() const;
    QString age() const;
    QString rating() const;
    QString biography() const;
    bool overviewExpanded() const { return _overviewExpanded; }
    void setOverviewExpanded(bool expanded);
    bool isLibrariesExpanded() const { return _librariesExpanded; }
    void setLibrariesExpanded(bool expanded);
    QVariant personItem() const;

    QString filmographyState() const { return _filmographyState; }
    QVariantList yearGroups() const { return _yearGroups; }

    // The error view's "Retry": the person again.
    Q_INVOKABLE void retry();
    // A card's favourite or played state changed: the filmography again.
    Q_INVOKABLE void filmographyChanged();
    // The portrait's favourite changed: the favourite people again.
    Q_INVOKABLE void personFavoriteChanged();
    // A card was tapped: its detail page.
    Q_INVOKABLE void openItem(const QString& itemId);

Q_SIGNALS:
    void changed();
    void detailRequested(const QString& itemId, const QVariant& item);

private:
    void useScope(ProviderScope& scope);
    void start();
    void onPerson();
    void onItems();
    void buildGroups();
    person_rules::Metrics metrics() const;
    std::optional<domain::MediaItem> findItem(const QString& id) const;

    QPointer<ProviderScope> _scope;
    std::shared_ptr<EmbyApi> _api;
    QString _personId;
    double _width = 0;
    double _dpr = 1;
    bool _completed = false;
    bool _started = false;
    FamilyLease<QString, PersonDetailSlot> _person;
    FamilyLease<QString, PersonItemsSlot> _items;
    QList<QMetaObject::Connection> _connections;
    QMetaObject::Connection _itemsConnection;

    QString _state = QStringLiteral("loading");
    QString _errorText;
    std::optional<api::PersonDetail> _shown;
    QString _filmographyState = QStringLiteral("loading");
    std::optional<domain::ItemsResult> _filmography;
    QVariantList _yearGroups;
    bool _overviewExpanded = false;
    bool _librariesExpanded = true;
};
