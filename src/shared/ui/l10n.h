#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <memory>

class QJSEngine;
class QQmlEngine;
class QTranslator;

// The views' side of the message catalogue. QML reads a plain text as
// qsTrId("key") from the translator this object installs; a change of locale
// installs that locale's translator and retranslates the engine, which
// re-evaluates every binding that called qsTrId. A text with arguments is
//
//     L10n.fill(qsTrId("commonSelectedItems"), [count])
//
// so the qsTrId in the binding makes it follow the locale while the filling
// runs in C++: QML's own String.arg takes one argument at a time (an argument
// holding "%1" would be filled again) and writes large numbers as 1.23457e+10.
class L10n : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The chosen locale code ("ja", "zh_TW"); "auto" or empty follows the system.
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    // The catalogue in use: "en", "ja", "ko", "zh" or "zh_TW".
    Q_PROPERTY(QString localeName READ localeName NOTIFY localeNameChanged)
public:
    explicit L10n(QQmlEngine* engine, QObject* parent = nullptr);
    ~L10n() override;

    static L10n* create(QQmlEngine* engine, QJSEngine* script);

    const QString& locale() const { return _locale; }
    void setLocale(const QString& locale);
    const QString& localeName() const { return _localeName; }

    // pattern with args[0] for %1, args[1] for %2 ... in one pass. Whole
    // numbers become plain decimal digits, other numbers their shortest form.
    Q_INVOKABLE QString fill(const QString& pattern, const QVariantList& args) const;

Q_SIGNALS:
    void localeChanged();
    void localeNameChanged();

private:
    void install(const QString& localeName);

    QPointer<QQmlEngine> _engine;
    QString _locale = QStringLiteral("auto");
    QString _localeName;
    std::unique_ptr<QTranslator> _translator;
};
