#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "core/domain/item_counts.h"
#include "core/providers/provider.h"

class AppLocalizations;
class ProviderScope;

namespace library_stats {

// The counts line: the parts whose number is above 0, in the order movies,
// series, episodes, then the total of movies and series (episodes are not
// added), joined with " · ". "" when every count is 0.
QString statsLine(const AppLocalizations& texts, const domain::ItemCounts& counts);

}  // namespace library_stats

// The active server's counts line for a view (LibraryStats): `shown` is false
// while the counts load, after they failed and when there are none (nothing
// is drawn, not even the margins); an all-zero count shows an empty line.
// A reload keeps the previous line until the new counts arrive.
class LibraryStatsLine : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY localeNameChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY lineChanged)
    Q_PROPERTY(QString text READ text NOTIFY lineChanged)
public:
    explicit LibraryStatsLine(QObject* parent = nullptr);
    // Over a scope of the caller's (tests); QML's go over the app's.
    LibraryStatsLine(ProviderScope* scope, QObject* parent);
    ~LibraryStatsLine() override;

    QString localeName() const { return _localeName; }
    void setLocaleName(const QString& name);
    bool shown() const { return _counts.has_value(); }
    QString text() const;

Q_SIGNALS:
    void localeNameChanged();
    void lineChanged();

private:
    void attach();
    void takeCounts();

    ProviderScope* _scope = nullptr;
    QString _localeName = QStringLiteral("en");
    std::optional<domain::ItemCounts> _counts;
};
