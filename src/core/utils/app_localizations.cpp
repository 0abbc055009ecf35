#include "core/utils/app_localizations.h"

#include <algorithm>

#include "core/utils/app_localizations_table.h"

namespace {

const AppLocalizationsRow* findRow(std::string_view key) {
    const AppLocalizationsRow* begin = appLocalizationsRows();
    const AppLocalizationsRow* end = begin + appLocalizationsRowCount();
    auto it = std::lower_bound(
        begin, end, key,
        [](const AppLocalizationsRow& row, std::string_view k) { return row.key < k; });
    if (it == end || it->key != key) {
        return nullptr;
    }
    return it;
}

std::string_view column(const AppLocalizationsRow& row, const QString& language) {
    if (language == QLatin1String("ja")) {
        return row.ja;
    }
    if (language == QLatin1String("ko")) {
        return row.ko;
    }
    if (language == QLatin1String("zh_TW")) {
        return row.zhTW;
    }
    if (language == QLatin1String("zh")) {
        return row.zh;
    }
    return row.en;
}

QString catalogueLanguage(const QString& localeName) {
    QString name = localeName;
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    if (name.startsWith(QLatin1String("zh"))) {
        // Traditional script for Taiwan, Hong Kong and Macau and explicit "Hant".
        if (name.contains(QLatin1String("TW")) || name.contains(QLatin1String("HK")) ||
            name.contains(QLatin1String("MO")) || name.contains(QLatin1String("Hant"))) {
            return QStringLiteral("zh_TW");
        }
        return QStringLiteral("zh");
    }
    const QString lang = name.section(QLatin1Char('_'), 0, 0);
    if (lang == QLatin1String("ja") || lang == QLatin1String("ko")) {
        return lang;
    }
    return QStringLiteral("en");
}

QString toQString(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

AppLocalizations::AppLocalizations(QString localeName)
    : _localeName(std::move(localeName)), _language(catalogueLanguage(_localeName)) {}

const AppLocalizations& AppLocalizations::english() {
    static const AppLocalizations en(QStringLiteral("en"));
    return en;
}

QStringList AppLocalizations::supportedLocales() {
    return {QStringLiteral("en"), QStringLiteral("ja"), QStringLiteral("ko"), QStringLiteral("zh"),
            QStringLiteral("zh_TW")};
}

bool AppLocalizations::contains(std::string_view key) const {
    return findRow(key) != nullptr;
}

QString AppLocalizations::text(std::string_view key) const {
    const AppLocalizationsRow* row = findRow(key);
    if (row == nullptr) {
        return toQString(key);
    }
    std::string_view value = column(*row, _language);
    return toQString(value.empty() ? row->en : value);
}

QString AppLocalizations::text(std::string_view key, const QStringList& args) const {
    return fill(text(key), args);
}

QString AppLocalizations::fill(const QString& pattern, const QStringList& args) {
    QString out;
    out.reserve(pattern.size() + 16);
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('{')) {
            const qsizetype close = pattern.indexOf(QLatin1Char('}'), i + 1);
            if (close > i + 1) {
                bool ok = false;
                const int index = pattern.mid(i + 1, close - i - 1).toInt(&ok);
                if (ok && index >= 0 && index < args.size()) {
                    out += args.at(index);
                    i = close;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}
