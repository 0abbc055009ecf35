/*
 * Resolves a requested locale to a catalogue name, takes the process-wide translator for that name
 * and looks messages up in it by key. A lookup that finds nothing gives the key back. Arguments go
 * in afterwards through fill, which turns a run-time list into the fixed parameters QString::arg
 * needs. Objects that resolve to the same name share one translator.
 */
#include "core/utils/app_localizations.h"

#include <QHash>
#include <QTranslator>
#include <algorithm>
#include <mutex>
#include <utility>

#include "core/utils/locale_lookup.h"

// Outside any namespace, as Q_INIT_RESOURCE wants. The core is also a static
// library: without this reference the linker would drop the resource object.
static void initMessageResources() {
    Q_INIT_RESOURCE(zirv_l10n);
}

namespace {

// One translator per catalogue for the whole process, loaded on first use.
std::shared_ptr<const QTranslator> translatorFor(const QString& localeName) {
    static std::mutex mutex;
    static QHash<QString, std::shared_ptr<const QTranslator>> loaded;

    // Held during the load as well, so two threads asking for the same name cannot both load it.
    const std::lock_guard lock(mutex);
    auto it = loaded.constFind(localeName);
    if (it != loaded.constEnd()) {
        return *it;
    }
    auto translator = std::make_shared<QTranslator>();
    if (!loadMessageTranslator(*translator, localeName)) {
        qWarning("AppLocalizations: no compiled messages for %s", qPrintable(localeName));
    }
    // A failed load is stored too: the warning comes once per name, and later lookups in the empty
    // translator fall back to the keys.
    loaded.insert(localeName, translator);
    return translator;
}

QString toQString(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Expands the indices into separate parameters: three arguments become pattern.arg(args[0],
// args[1], args[2]). Chained arg calls would instead replace a "%1" that an earlier argument
// brought in. The sequence must not be longer than args.
template <std::size_t... I>
QString fillEach(const QString& pattern, const QStringList& args, std::index_sequence<I...>) {
    return pattern.arg(args[I]...);
}

// QString::arg takes its arguments as separate parameters, not as a list; a
// message has few of them.
constexpr qsizetype kMaxArguments = 9;

}  // namespace

bool loadMessageTranslator(QTranslator& translator, const QString& localeName) {
    static std::once_flag resources;
    // Must precede the load, whose path lies inside this resource; concurrent first callers wait
    // until the registration is done.
    std::call_once(resources, initMessageResources);
    return translator.load(QStringLiteral(":/l10n/zirv_") + localeName + QStringLiteral(".qm"));
}

// The translator is looked up by _localeName, so that member must stay declared before
// _translator: members are initialised in declaration order.
AppLocalizations::AppLocalizations(const QString& locale)
    : _localeName(resolveAppLocale(LocaleCode::parse(locale), {}).toString()),
      _translator(translatorFor(_localeName)) {}

const AppLocalizations& AppLocalizations::english() {
    static const AppLocalizations en(QStringLiteral("en"));
    return en;
}

QStringList AppLocalizations::supportedLocales() {
    QStringList names;
    for (const LocaleCode& code : supportedAppLocales()) {
        names << code.toString();
    }
    return names;
}

bool AppLocalizations::contains(std::string_view key) {
    const auto* end = l10n::kMessages.end();
    // A binary search, so kMessages must be sorted by key. A missing key lands on the next greater
    // entry or on the end, hence both tests below.
    const auto* it =
        std::lower_bound(l10n::kMessages.begin(), end, key,
                         [](const l10n::MessageInfo& m, std::string_view k) { return m.key < k; });
    return it != end && it->key == key;
}

QString AppLocalizations::text(std::string_view key) const {
    // A string_view need not end in a null byte, but translate reads a C string; the copy supplies
    // the terminator.
    const QByteArray id(key.data(), static_cast<qsizetype>(key.size()));
    QString found = _translator->translate(nullptr, id.constData(), nullptr);
    return found.isEmpty() ? toQString(key) : found;
}

QString AppLocalizations::text(std::string_view key, const QStringList& args) const {
    return fill(text(key), args);
}

QString AppLocalizations::plural(std::string_view key, int count) const {
    const QByteArray id(key.data(), static_cast<qsizetype>(key.size()));
    // The count only selects the plural form; the translator leaves "%n" in the text for the
    // replacement below.
    QString found = _translator->translate(nullptr, id.constData(), nullptr, count);
    if (found.isEmpty()) {
        return toQString(key);
    }
    // As qtTrId does, but never with the locale's digit grouping.
    return found.replace(QLatin1String("%n"), QString::number(count));
}

QString AppLocalizations::fill(const QString& pattern, const QStringList& args) {
    if (args.isEmpty()) {
        return pattern;
    }
    if (args.size() > kMaxArguments) {
        qWarning("AppLocalizations::fill: %lld arguments, at most %lld are filled",
                 static_cast<long long>(args.size()), static_cast<long long>(kMaxArguments));
        // Recurses once: with ten arguments the tenth is dropped and the call returns with nine.
        return fill(pattern, args.mid(0, kMaxArguments));
    }
    switch (args.size()) {
        case 1:
            return fillEach(pattern, args, std::make_index_sequence<1>());
        case 2:
            return fillEach(pattern, args, std::make_index_sequence<2>());
        case 3:
            return fillEach(pattern, args, std::make_index_sequence<3>());
        case 4:
            return fillEach(pattern, args, std::make_index_sequence<4>());
        case 5:
            return fillEach(pattern, args, std::make_index_sequence<5>());
        case 6:
            return fillEach(pattern, args, std::make_index_sequence<6>());
        case 7:
            return fillEach(pattern, args, std::make_index_sequence<7>());
        case 8:
            return fillEach(pattern, args, std::make_index_sequence<8>());
        // Only nine arrives here, since zero and larger counts have already returned.
        default:
            return fillEach(pattern, args, std::make_index_sequence<9>());
    }
}
