#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>

#include "core/providers/backdrop_notifier.h"

class ProviderScope;
class QJSEngine;
class QQmlEngine;

// The backdrop state the page backgrounds draw (the pictures, the current
// one, whether a load runs) and the backdrop switch they follow: the QML
// face of backdropProvider's member while some view holds it. Every view
// that draws or loads backdrops places a BackdropLease; the member (with its
// rotation and any load in flight) goes one turn after the last lease does.
// Without a held member the state is empty and a load does nothing.
//
// Addresses of web pictures are handed out without their access token.
class Backdrops : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList images READ images NOTIFY stateChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    // The address or local file path at currentIndex; "" without pictures.
    Q_PROPERTY(QString currentImageUrl READ currentImageUrl NOTIFY stateChanged)
    // The display settings' backdrop switch; on while they are not loaded.
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    // How many loads were asked for (diagnostics and tests).
    Q_PROPERTY(int loadCount READ loadCount NOTIFY loadCountChanged)
public:
    explicit Backdrops(ProviderScope* scope, QObject* parent = nullptr);
    ~Backdrops() override;

    // Over the scope of AppScope when there is one.
    static Backdrops* create(QQmlEngine* engine, QJSEngine* script);

    QStringList images() const { return _images; }
    int currentIndex() const { return _currentIndex; }
    bool isLoading() const { return _isLoading; }
    QString currentImageUrl() const;
    bool enabled() const { return _enabled; }
    int loadCount() const { return _loadCount; }

    Q_INVOKABLE void loadBackdrops(const QStringList& itemTypes = {QStringLiteral("Movie"),
                                                                   QStringLiteral("Series")});
    // After the display settings page changed the custom pictures.
    Q_INVOKABLE void reloadFromCustomImages();

    // A view's hold on the member; the first takes it, the last lets it go.
    void hold();
    void letGo();
    int holders() const { return _holders; }
    BackdropNotifier* member() const;

Q_SIGNALS:
    void stateChanged();
    void enabledChanged();
    void loadCountChanged();

private:
    void followSettings();
    void mirror();

    QPointer<ProviderScope> _scope;
    QStringList _images;
    int _currentIndex = 0;
    bool _isLoading = false;
    bool _enabled = true;
    int _loadCount = 0;
    int _holders = 0;
    FamilyLease<BackdropKey, BackdropNotifier> _lease;
    QPointer<BackdropNotifier> _member;
    QMetaObject::Connection _settings;
    QMetaObject::Connection _memberState;
};

// A view's hold on the backdrop state (see Backdrops); place one inside
// every view that draws or loads backdrops.
class BackdropLease : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
public:
    explicit BackdropLease(QObject* parent = nullptr);
    ~BackdropLease() override;

    void classBegin() override {}
    void componentComplete() override;

private:
    QPointer<Backdrops> _backdrops;
};
