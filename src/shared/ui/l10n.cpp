#include "shared/ui/l10n.h"

#include <QCoreApplication>
#include <QLocale>
#include <QQmlEngine>
#include <QTranslator>
#include <cmath>

#include "core/utils/app_localizations.h"
#include "core/utils/locale_lookup.h"

namespace {

QString resolvedName(const QString& chosen) {
    const bool followSystem = chosen.isEmpty() || chosen == QLatin1String("auto");
    const std::optional<LocaleCode> code =
        followSystem ? std::nullopt : std::optional<LocaleCode>(LocaleCode::parse(chosen));
    return resolveAppLocale(code, systemPreferredLocales()).toString();
}

QString argumentText(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = value.toDouble();
            // 2^63: every double below it that is whole fits a qint64.
            if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2233720368547758e18) {
                return QString::number(static_cast<qint64>(d));
            }
            return QString::number(d, 'g', QLocale::FloatingPointShortest);
        }
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
            return QString::number(value.toLongLong());
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::UShort:
            return QString::number(value.toULongLong());
        default:
            return value.toString();
    }
}

}  // namespace

L10n::L10n(QQmlEngine* engine, QObject* parent) : QObject(parent), _engine(engine) {
    install(resolvedName(_locale));
    // Bindings evaluated before QML first touched this object saw no
    // translator; they catch up once the current evaluation is done.
    if (_engine) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (_engine) {
                    _engine->retranslate();
                }
            },
            Qt::QueuedConnection);
    }
}

L10n::~L10n() {
    if (_translator) {
        QCoreApplication::removeTranslator(_translator.get());
    }
}

L10n* L10n::create(QQmlEngine* engine, QJSEngine*) {
    // No parent: the engine owns its singleton and deletes it with itself.
    return new L10n(engine);
}

void L10n::setLocale(const QString& locale) {
    const QString chosen = locale.isEmpty() ? QStringLiteral("auto") : locale;
    if (chosen == _locale) {
        return;
    }
    _locale = chosen;
    const QString name = resolvedName(_locale);
    if (name != _localeName) {
        install(name);
    }
    // Also when the catalogue stays: the first choice can come before the
    // catch-up after construction has run.
    if (_engine) {
        _engine->retranslate();
    }
    Q_EMIT localeChanged();
}

void L10n::install(const QString& localeName) {
    auto translator = std::make_unique<QTranslator>();
    if (!loadMessageTranslator(*translator, localeName)) {
        qWarning("L10n: no compiled messages for %s", qPrintable(localeName));
    }
    // The new one first, so no moment passes without a translator.
    QCoreApplication::installTranslator(translator.get());
    if (_translator) {
        QCoreApplication::removeTranslator(_translator.get());
    }
    _translator = std::move(translator);
    if (localeName != _localeName) {
        _localeName = localeName;
        Q_EMIT localeNameChanged();
    }
}

QString L10n::fill(const QString& pattern, const QVariantList& args) const {
    QStringList texts;
    texts.reserve(args.size());
    for (const QVariant& a : args) {
        texts << argumentText(a);
    }
    return AppLocalizations::fill(pattern, texts);
}

#include "moc_l10n.cpp"
