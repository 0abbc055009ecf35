#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class ProviderScope;

// One home card's facts for its MediaCard: from the domain item (or the
// library) it is given, the card's kind and the window's size class, its
// width, picture address, lines, progress and marks; and what a change made
// through its hover layer reloads. Kinds: "resume" (continue watching and
// next up), "poster" (the latest rows), "episode" and "person" (favourites)
// and "library" (the library tiles).
class HomeCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant entry READ entry WRITE setEntry NOTIFY inputsChanged)
    Q_PROPERTY(QString card READ card WRITE setCard NOTIFY inputsChanged)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY inputsChanged)
    // ResponsiveUtils.getDesktopScaleFactor of the window.
    Q_PROPERTY(double scale READ scale WRITE setScale NOTIFY inputsChanged)
    Q_PROPERTY(double devicePixelRatio READ devicePixelRatio WRITE setDevicePixelRatio NOTIFY
                   inputsChanged)
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY inputsChanged)

    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY factsChanged)
    Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY factsChanged)
    Q_PROPERTY(QString title READ title NOTIFY factsChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY factsChanged)
    // Undefined for none.
    Q_PROPERTY(QVariant progress READ progress NOTIFY factsChanged)
    Q_PROPERTY(bool showProgress READ showProgress NOTIFY factsChanged)
    Q_PROPERTY(QVariant unplayedCount READ unplayedCount NOTIFY factsChanged)
    Q_PROPERTY(bool isPlayed READ isPlayed NOTIFY factsChanged)
    Q_PROPERTY(bool isFavorite READ isFavorite NOTIFY factsChanged)
    Q_PROPERTY(QString itemId READ itemId NOTIFY factsChanged)
    Q_PROPERTY(QString itemType READ itemType NOTIFY factsChanged)
    Q_PROPERTY(QString seriesId READ seriesId NOTIFY factsChanged)
public:
    explicit HomeCardModel(QObject* parent = nullptr);
    // Over a scope of the caller's (tests); QML's go over the app's.
    HomeCardModel(ProviderScope* scope, QObject* parent);

    QVariant entry() const { return _entry; }
    void setEntry(const QVariant& entry);
    QString card() const { return _card; }
    void setCard(const QString& card);
    bool compact() const { return _compact; }
    void setCompact(bool compact);
    double scale() const { return _scale; }
    void setScale(double scale);
    double devicePixelRatio() const { return _dpr; }
    void setDevicePixelRatio(double ratio);
    QString localeName() const { return _localeName; }
    void setLocaleName(const QString& name);

    double cardWidth() const { return _cardWidth; }
    QString imageUrl() const { return _imageUrl; }
    QString title() const { return _title; }
    QString subtitle() const { return _subtitle; }
    QVariant progress() const { return _progress; }
    bool showProgress() const { return _showProgress; }
    QVariant unplayedCount() const { return _unplayedCount; }
    bool isPlayed() const { return _isPlayed; }
    bool isFavorite() const { return _isFavorite; }
    QString itemId() const { return _itemId; }
    QString itemType() const { return _itemType; }
    QString seriesId() const { return _seriesId; }

    // The card's width for a kind: 180 or 235 × scale for continue watching,
    // favourite episodes and libraries; 110 or 150 × scale for posters and people.
    static double widthOf(const QString& card, bool compact, double scale);

    // A change through the hover layer: "favorite", "played" or "metadata".
    Q_INVOKABLE void changed(const QString& what);

Q_SIGNALS:
    void inputsChanged();
    void factsChanged();

private:
    void rebuild();

    QPointer<ProviderScope> _scope;
    QVariant _entry;
    QString _card = QStringLiteral("poster");
    bool _compact = false;
    double _scale = 1;
    double _dpr = 1;
    QString _localeName = QStringLiteral("en");

    double _cardWidth = 150;
    QString _imageUrl;
    QString _title;
    QString _subtitle;
    QVariant _progress;
    bool _showProgress = false;
    QVariant _unplayedCount;
    bool _isPlayed = false;
    bool _isFavorite = false;
    QString _itemId;
    QString _itemType;
    QString _seriesId;
};
