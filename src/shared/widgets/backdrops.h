#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

class ProviderScope;
class QJSEngine;
class QQmlEngine;

// The backdrop state the page backgrounds draw (the pictures, the current
// one, whether a load runs) and the backdrop switch they follow. A stand-in
// until the backdrop provider exists: a load takes the custom backdrop files
// of the display settings, or empties the state while backdrops are off; it
// asks no server. Once pictures are in, the current one moves on every 24 s.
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
    static constexpr int kRotationMs = 24'000;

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
    // Pictures as a load would publish them (the first one current).
    Q_INVOKABLE void setImages(const QStringList& images);
    // The next picture, wrapping to the first.
    Q_INVOKABLE void advance();

Q_SIGNALS:
    void stateChanged();
    void enabledChanged();
    void loadCountChanged();

private:
    void followSettings();

    QPointer<ProviderScope> _scope;
    QStringList _images;
    int _currentIndex = 0;
    bool _isLoading = false;
    bool _enabled = true;
    int _loadCount = 0;
    QTimer _rotation;
    QMetaObject::Connection _settings;
};
