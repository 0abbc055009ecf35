#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <optional>

#include "features/detail/detail_types.h"

class EmbyApi;

// The title of an item as its logo picture, or its name. The logo is the
// item's logo tag, else its light logo tag, else its light-colour logo tag,
// each requested with the item's id; else the parent logo tag, requested with
// the parent-logo item id (a season shows its series' logo). `imageUrl` is
// the address of that picture ("Logo", the default width) without the token,
// "" when there is no tag or no id to ask with; the view then shows the name.
//
// Sizes: drawn at `height` (62.5 % of it when compact) and decoded at
// ceil(drawn height x 5 x pixel ratio); the desktop twin is drawn 100 px high
// and decoded at ceil(500 x pixel ratio). The name: bold, 18 px in up to 3
// lines compact, 24 px in 2 lines otherwise, 36 px in 2 lines on the desktop.
class DetailLogo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant item READ item WRITE setItem NOTIFY changed)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY changed)
    Q_PROPERTY(bool desktop READ desktop WRITE setDesktop NOTIFY changed)
    Q_PROPERTY(double height READ height WRITE setHeight NOTIFY changed)
    Q_PROPERTY(
        double devicePixelRatio READ devicePixelRatio WRITE setDevicePixelRatio NOTIFY changed)
    Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(double drawnHeight READ drawnHeight NOTIFY changed)
    Q_PROPERTY(int decodeWidth READ decodeWidth NOTIFY changed)
    Q_PROPERTY(double nameSize READ nameSize NOTIFY changed)
    Q_PROPERTY(int nameLines READ nameLines NOTIFY changed)
public:
    struct Request {
        QString itemId;
        QString tag;
        bool operator==(const Request&) const = default;
    };
    // Which picture stands for the item's title; none without a tag and an id.
    static std::optional<Request> logoRequest(const domain::MediaItem& item);

    explicit DetailLogo(QObject* parent = nullptr);

    // The client the address is made with; by default the active server's.
    void setApi(EmbyApi* api);

    QVariant item() const;
    void setItem(const QVariant& item);
    void setMediaItem(const domain::MediaItem& item);
    bool compact() const { return _compact; }
    void setCompact(bool compact);
    bool desktop() const { return _desktop; }
    void setDesktop(bool desktop);
    double height() const { return _height; }
    void setHeight(double height);
    double devicePixelRatio() const { return _dpr; }
    void setDevicePixelRatio(double ratio);

    QString imageUrl() const { return _imageUrl; }
    QString name() const { return _item ? _item->name : QString(); }
    double drawnHeight() const;
    int decodeWidth() const;
    double nameSize() const { return _desktop ? 36 : _compact ? 18 : 24; }
    int nameLines() const { return _compact && !_desktop ? 3 : 2; }

Q_SIGNALS:
    void changed();

private:
    EmbyApi* api() const;
    void refresh();

    std::optional<domain::MediaItem> _item;
    bool _compact = false;
    bool _desktop = false;
    double _height = 80;
    double _dpr = 1;
    bool _hasOwnApi = false;
    EmbyApi* _api = nullptr;
    QString _imageUrl;
};
