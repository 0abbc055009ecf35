#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <variant>

#include <QCoro/QCoroTask>

#include "core/providers/family.h"
#include "core/providers/notifier.h"
#include "core/providers/provider.h"
#include "core/utils/lifetime_guard.h"

class Clock;
class DisplaySettingsStore;
class MediaServer;
class ProviderScope;
class Timer;
class UserNotifier;
class EmbyApi;

// One picture behind the pages: an image address of the server, or the path
// of a local picture file.
struct BackdropImage {
    QString address;

    bool operator==(const BackdropImage&) const = default;
};

struct BackdropState {
    Q_GADGET
    Q_PROPERTY(QStringList images READ addresses)
    Q_PROPERTY(int currentIndex MEMBER currentIndex)
    Q_PROPERTY(bool isLoading MEMBER isLoading)
    Q_PROPERTY(QString currentImageUrl READ currentImageUrl)
public:
    QList<BackdropImage> images;
    int currentIndex = 0;
    bool isLoading = false;

    BackdropState copyWith(std::optional<QList<BackdropImage>> nextImages,
                           std::optional<int> nextIndex, std::optional<bool> loading) const;
    QStringList addresses() const;
    // The address at currentIndex; "" without images.
    QString currentImageUrl() const;
    bool operator==(const BackdropState&) const = default;
};

// The backdrop pictures of the pages and their rotation: the user's own
// picture files when there are any, else the backdrops of up to 10 random
// items of the active server; the current one moves on every 24 s.
//
// It lives while some view holds it (backdropProvider is an auto-dispose
// family of one member). Going away stops the rotation, and a load still
// waiting for the server then ends without touching anything.
class BackdropNotifier : public Notifier<BackdropState> {
    Q_OBJECT
    Q_PROPERTY(BackdropState state READ state NOTIFY stateChanged)
public:
    static constexpr std::chrono::milliseconds kRotation{24'000};

    struct Services {
        DisplaySettingsStore& settings;
        std::function<std::shared_ptr<MediaServer>()> server;
        // The app-wide client: the address and token a server load needs.
        std::function<std::shared_ptr<EmbyApi>()> api;
        // The signed-in user's id, "" when nobody is signed in.
        std::function<QString()> userId;
        Clock& clock;
    };

    explicit BackdropNotifier(Services services, QObject* parent = nullptr);
    ~BackdropNotifier() override;

    // Fills the pictures and starts the rotation; `itemTypes` empty means
    // "Movie" and "Series".
    QCoro::Task<> loadBackdrops(QStringList itemTypes = {});
    // After the display settings page changed the custom pictures.
    QCoro::Task<> reloadFromCustomImages();

    bool isRotating() const;

private:
    void startRotation();
    void nextImage();
    static QList<BackdropImage> imagesOf(const QStringList& paths);

    Services _s;
    std::unique_ptr<Timer> _rotation;
    Lifetime _lifetime;
};

using BackdropKey = std::monostate;
std::shared_ptr<BackdropNotifier> createBackdropNotifier(ProviderScope& scope, const BackdropKey&);
inline const Family<BackdropKey, BackdropNotifier> backdropProvider{
    "backdropProvider", &createBackdropNotifier, Disposal::autoDispose};

struct EnableBackdropsState {
    Q_GADGET
    Q_PROPERTY(bool enabled MEMBER enabled)
public:
    bool enabled = true;

    bool operator==(const EnableBackdropsState&) const = default;
};

// Whether pages show the backdrop: the display settings' switch, or on while
// they have no value yet.
class EnableBackdropsNotifier : public Notifier<EnableBackdropsState> {
    Q_OBJECT
    Q_PROPERTY(EnableBackdropsState state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY stateChanged)
public:
    explicit EnableBackdropsNotifier(ProviderScope& scope, QObject* parent = nullptr);

    bool isEnabled() const { return state().enabled; }

private:
    void follow();
    ProviderScope& _scope;
};

std::shared_ptr<EnableBackdropsNotifier> createEnableBackdrops(ProviderScope& scope);
inline const Provider<EnableBackdropsNotifier> enableBackdropsProvider{"enableBackdropsProvider",
                                                                       &createEnableBackdrops};
