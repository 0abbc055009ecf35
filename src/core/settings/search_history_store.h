#pragma once

#include <QObject>
#include <QStringList>

class ZirvConfig;

// The recent search terms, kept as an array value under "search_history" in
// the settings it is given.
class SearchHistoryStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList terms READ get WRITE save NOTIFY termsChanged)
public:
    explicit SearchHistoryStore(ZirvConfig& config, QObject* parent = nullptr);

    // Empty when nothing is stored or the value is not an array.
    QStringList get() const;
    void save(const QStringList& terms);

Q_SIGNALS:
    // Follows the key, whoever wrote it.
    void termsChanged();

private:
    ZirvConfig& _config;
};
