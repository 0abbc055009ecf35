#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "core/utils/app_localizations.h"
#include "support/test_main.h"

// The compiled catalogue as the app reads it: every key of the table in every
// language, the texts the screens rely on, and the keys the sources use.
namespace {

const QStringList kLocales = {QStringLiteral("en"), QStringLiteral("ja"), QStringLiteral("ko"),
                              QStringLiteral("zh"), QStringLiteral("zh_TW")};

QString toQString(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The argument places of a text (%1, %2 ... and %n), sorted.
QStringList placeholders(const QString& text) {
    static const QRegularExpression re(QStringLiteral("%(?:[0-9]+|n)"));
    QStringList found;
    for (auto it = re.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    found.sort();
    return found;
}

// The common texts, errors, sign-in, servers and users: all of them are
// translated, none waits for a later translation round.
const char* const kCommonKeys[] = {
    "actionAddFavorite",
    "actionMore",
    "actionOpen",
    "actionRemoveFavorite",
    "actionScanLibraryFiles",
    "appName",
    "authAccountDisabled",
    "authBadRequest",
    "authCannotConnect",
    "authChangeServer",
    "authConnect",
    "authConnectToServer",
    "authConnectionFailed",
    "authEndpointNotFound",
    "authEnterPassword",
    "authInvalidCredentials",
    "authLogin",
    "authLoginFailed",
    "authLoginToAccount",
    "authManualLogin",
    "authSelectAccount",
    "authSelectExistingServer",
    "authSelectServer",
    "authSelectUser",
    "authServerAddress",
    "authServerAddressHint",
    "authSessionExpired",
    "authUsername",
    "commonAdd",
    "commonApply",
    "commonConfirm",
    "commonCopied",
    "commonDelete",
    "commonDiscardChanges",
    "commonError",
    "commonExternalLinks",
    "commonJump",
    "commonLoadFailed",
    "commonLoadFailedError",
    "commonNetworkUnavailable",
    "commonNoOptions",
    "commonOpenLinkFailed",
    "commonPlayWith",
    "commonPressAgainToExit",
    "commonRequestTimeout",
    "commonReset",
    "commonRestoreDefault",
    "commonSaved",
    "commonSelectedItems",
    "commonServerError",
    "commonTip",
    "commonUnknown",
    "commonViewDetails",
    "errorCannotConnectServer",
    "errorCannotGetEpisodes",
    "errorCannotPlayVideo",
    "errorDanmakuMatchFailed",
    "errorInsufficientPermissions",
    "errorLoadDanmakuFailed",
    "errorLoadFailedShort",
    "errorLoadPlaybackInfo",
    "errorNoDanmakuForEpisode",
    "errorNoEpisodeInfo",
    "errorNoMatchingAnime",
    "errorNoMatchingSource",
    "errorNoSearchSourceSelected",
    "errorPlaybackInfoFromServer",
    "errorRequestCancelled",
    "errorRequestFailed",
    "errorServerBadResponseStatus",
    "errorServerHtmlResponse",
    "languageChinese",
    "languageChineseTraditional",
    "languageEnglish",
    "languageJapanese",
    "languageKorean",
    "serverAddNew",
    "serverConfirmDelete",
    "serverConfirmDeleteMessage",
    "serverDeleted",
    "serverDisplayName",
    "serverEdit",
    "serverMaintenanceDefault",
    "serverNoMatch",
    "serverNoServers",
    "serverNoServersHintQuick",
    "serverRestartRequired",
    "serverRestarting",
    "serverSearchHint",
    "serverShuttingDown",
    "serverUpdated",
    "shimmerLatest",
    "userAvatarFromCamera",
    "userAvatarFromGallery",
    "userAvatarRemove",
    "userAvatarRemoveFailed",
    "userAvatarRemoved",
    "userAvatarUploadFailed",
    "userAvatarUploaded",
    "userBasicInfo",
    "userChangeAvatar",
    "userChangePassword",
    "userConfirmPassword",
    "userCurrentPassword",
    "userCurrentUser",
    "userGetUsersFailed",
    "userLoggedIn",
    "userLogout",
    "userLogoutConfirm",
    "userMediaStats",
    "userNameAdminOnly",
    "userNewPassword",
    "userNoPublicUsers",
    "userPasswordChangeFailed",
    "userPasswordChanged",
    "userPasswordEmpty",
    "userPasswordMismatch",
    "userServer",
    "userServerInfo",
    "userServerVersion",
    "userSwitchServer",
    "userSwitchServerFailed",
    "userSwitchUser",
    "userSwitchedServer",
    "userUserId",
    "validationEnterServerAddress",
    "validationEnterUsername",
    "windowClose",
    "windowMaximize",
    "windowMinimize",
    "windowRestore",
};
// Of those, the ones whose Traditional Chinese text is the Simplified one.
const char* const kCommonSameInTraditional[] = {
    "actionMore",      "actionRemoveFavorite", "appName",        "authServerAddressHint",
    "commonPlayWith",  "commonSaved",          "commonTip",      "commonUnknown",
    "languageEnglish", "languageJapanese",     "languageKorean", "userAvatarFromCamera",
    "windowMaximize",  "windowMinimize",
};

const l10n::MessageInfo* infoOf(std::string_view key) {
    for (const l10n::MessageInfo& m : l10n::kMessages)
        if (m.key == key)
            return &m;
    return nullptr;
}

// The message keys written as literals below root: qsTrId("…") and qtTrId("…")
// in QML and C++, and in C++ the calls .text("…") and .plural("…") whose
// literal has the shape of a message key, a feature word and at least one more
// ("commonSaved"; a column name such as "id" is none). Comments aside. Each
// unknown one as "file:line: key".
QStringList unknownKeyLiterals(const QString& root) {
    static const QRegularExpression translated(QStringLiteral("\\bq[st]TrId\\(\\s*\"([^\"]*)\""));
    static const QRegularExpression looked(
        QStringLiteral("(?:\\.|->)(?:text|plural)\\(\\s*\"([a-z]+[A-Z][A-Za-z0-9]*)\""));
    QStringList unknown;
    const QDir base(root);
    QDirIterator it(root,
                    {QStringLiteral("*.qml"), QStringLiteral("*.js"), QStringLiteral("*.h"),
                     QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const bool cpp = file.endsWith(QLatin1String(".h")) || file.endsWith(QLatin1String(".cpp"));
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        int number = 0;
        while (!f.atEnd()) {
            QString line = QString::fromUtf8(f.readLine());
            ++number;
            if (const qsizetype comment = line.indexOf(QStringLiteral("//")); comment >= 0)
                line.truncate(comment);
            QList<QRegularExpressionMatch> matches;
            for (auto m = translated.globalMatch(line); m.hasNext();)
                matches << m.next();
            if (cpp)
                for (auto m = looked.globalMatch(line); m.hasNext();)
                    matches << m.next();
            for (const QRegularExpressionMatch& m : matches) {
                const QByteArray key = m.captured(1).toUtf8();
                if (!AppLocalizations::contains(std::string_view(key.constData(), key.size())))
                    unknown << base.relativeFilePath(file) + QLatin1Char(':') +
                                   QString::number(number) + QStringLiteral(": ") + m.captured(1);
            }
        }
    }
    return unknown;
}

void write(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(text);
}

}  // namespace

class TestMessageCatalogue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A missing id would show the key itself on screen.
    void everyKeyResolvesInEveryLocale_data() {
        QTest::addColumn<QString>("locale");
        for (const QString& locale : kLocales)
            QTest::newRow(qPrintable(locale)) << locale;
    }
    void everyKeyResolvesInEveryLocale() {
        QFETCH(QString, locale);
        const AppLocalizations l10n(locale);
        QCOMPARE(l10n.localeName(), locale);
        const AppLocalizations& en = AppLocalizations::english();
        QStringList faults;
        QStringList pending;
        for (const l10n::MessageInfo& m : l10n::kMessages) {
            const QString key = toQString(m.key);
            const QString text = l10n.text(m.key);
            if (m.pending)
                pending << key;
            if (text.isEmpty() || text == key) {
                faults << key + QStringLiteral(": no text");
                continue;
            }
            if (placeholders(text) != placeholders(en.text(m.key)))
                faults << key + QStringLiteral(": arguments ") +
                              placeholders(text).join(QLatin1Char(' ')) +
                              QStringLiteral(", English has ") +
                              placeholders(en.text(m.key)).join(QLatin1Char(' '));
            if (placeholders(text).size() != m.argumentCount)
                faults << key + QStringLiteral(": not every argument has its place");
            if (m.plural && (l10n.plural(m.key, 1).isEmpty() || l10n.plural(m.key, 1) == key))
                faults << key + QStringLiteral(": no form for one");
            if (m.pending && text != en.text(m.key))
                faults << key + QStringLiteral(": pending, but not the English text");
        }
        if (!pending.isEmpty())
            qInfo("pending rows (English in every language): %s",
                  qPrintable(pending.join(QStringLiteral(", "))));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void theCommonMessagesAreAllTranslated() {
        QCOMPARE(std::size(kCommonKeys), std::size_t(131));
        QSet<QString> same;
        for (const char* key : kCommonSameInTraditional)
            same.insert(QString::fromLatin1(key));
        QCOMPARE(same.size(), 14);
        QStringList faults;
        for (const char* key : kCommonKeys) {
            const l10n::MessageInfo* m = infoOf(key);
            if (!m) {
                faults << QString::fromLatin1(key) + QStringLiteral(": not in the table");
                continue;
            }
            if (m->pending)
                faults << QString::fromLatin1(key) + QStringLiteral(": pending");
            if (m->sameInTraditional != same.contains(QString::fromLatin1(key)))
                faults << QString::fromLatin1(key) +
                              (m->sameInTraditional
                                   ? QStringLiteral(": zh_TW should have a text of its own")
                                   : QStringLiteral(": zh_TW should show the zh text"));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // "=zh" rows show the Simplified text, every other row its own.
    void traditionalChineseHasItsOwnTextUnlessTheRowSaysOtherwise() {
        const AppLocalizations zh(QStringLiteral("zh"));
        const AppLocalizations tw(QStringLiteral("zh_TW"));
        QStringList faults;
        for (const l10n::MessageInfo& m : l10n::kMessages) {
            if (m.pending)
                continue;
            if ((tw.text(m.key) == zh.text(m.key)) != m.sameInTraditional)
                faults << toQString(m.key);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QCOMPARE(tw.commonSaved(), zh.commonSaved());
        QCOMPARE(zh.commonLoadFailed(), QStringLiteral("加载失败"));
        QCOMPARE(tw.commonLoadFailed(), QStringLiteral("載入失敗"));
    }

    void theSourcesUseOnlyKeysOfTheTable() {
        const QStringList unknown = unknownKeyLiterals(QStringLiteral(ZIRV_SOURCE_DIR "/src"));
        QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(QLatin1Char('\n'))));
    }

    void theScanFindsAKeyTheTableLacks() {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        write(root.filePath(QStringLiteral("features/home/HomePage.qml")),
              "Text { text: qsTrId(\"windowClose\") }\n"
              "Text { text: L10n.fill(qsTrId(\"homeNoSuchRow\"), [1]) }\n");
        write(
            root.filePath(QStringLiteral("features/home/home_view_model.cpp")),
            "QString a = l10n.text(\"commonSaved\");\nQString b = l10n.text(\"commonSavd\", {x});\n"
            "QString c = qtTrId(\"authLogin\");\n"
            "// qsTrId(\"inAComment\")\nconst Column id = text(\"id\");\nw.text(\"server_id\", "
            "id);\n");
        QStringList found = unknownKeyLiterals(root.path());
        found.sort();
        QCOMPARE(found,
                 (QStringList{QStringLiteral("features/home/HomePage.qml:2: homeNoSuchRow"),
                              QStringLiteral("features/home/home_view_model.cpp:2: commonSavd")}));
    }

    void aKeyTheTableLacksYieldsTheKeyItself() {
        const AppLocalizations ja(QStringLiteral("ja"));
        QCOMPARE(ja.text("noSuchKey"), QStringLiteral("noSuchKey"));
        QVERIFY(!AppLocalizations::contains("noSuchKey"));
        QVERIFY(AppLocalizations::contains("windowClose"));
    }

    void selectedItems_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("expected");
        // English has no singular form here.
        QTest::newRow("en 1") << "en" << qint64(1) << "1 item(s) selected";
        QTest::newRow("en 3") << "en" << qint64(3) << "3 item(s) selected";
        QTest::newRow("zh 3") << "zh" << qint64(3) << "已选择 3 项";
        QTest::newRow("zh_TW 3") << "zh_TW" << qint64(3) << "已選擇 3 項";
        QTest::newRow("ja 3") << "ja" << qint64(3) << "3 件選択中";
        QTest::newRow("ko 3") << "ko" << qint64(3) << "3개 선택됨";
        QTest::newRow("no grouping") << "en" << qint64(1234567) << "1234567 item(s) selected";
        QTest::newRow("negative") << "zh" << qint64(-2) << "已选择 -2 项";
    }
    void selectedItems() {
        QFETCH(QString, locale);
        QFETCH(qint64, count);
        QFETCH(QString, expected);
        QCOMPARE(AppLocalizations(locale).commonSelectedItems(count), expected);
    }

    void resultCount_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en 0") << "en" << 0 << "0 results";
        QTest::newRow("en 1") << "en" << 1 << "1 result";
        QTest::newRow("en 2") << "en" << 2 << "2 results";
        QTest::newRow("en 21") << "en" << 21 << "21 results";
        QTest::newRow("en 12345") << "en" << 12345 << "12345 results";
        QTest::newRow("ja 1") << "ja" << 1 << "1 件";
        QTest::newRow("ja 2") << "ja" << 2 << "2 件";
        QTest::newRow("ko 1") << "ko" << 1 << "1개";
        QTest::newRow("ko 0") << "ko" << 0 << "0개";
        QTest::newRow("zh 1") << "zh" << 1 << "1 条";
        QTest::newRow("zh 5") << "zh" << 5 << "5 条";
        QTest::newRow("zh_TW 1") << "zh_TW" << 1 << "1 條";
        QTest::newRow("zh_TW 2") << "zh_TW" << 2 << "2 條";
    }
    void resultCount() {
        QFETCH(QString, locale);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QCOMPARE(AppLocalizations(locale).searchServerResultCount(count), expected);
    }

    void remainingTime_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("hoursMinutes");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("minutes");
        QTest::newRow("en") << "en"
                            << "2 hr 5 min remaining"
                            << "2 hr remaining"
                            << "5 min remaining";
        QTest::newRow("ja") << "ja"
                            << "残り 2 時間 5 分"
                            << "残り 2 時間"
                            << "残り 5 分";
        QTest::newRow("ko") << "ko"
                            << "2시간 5분 남음"
                            << "2시간 남음"
                            << "5분 남음";
        QTest::newRow("zh") << "zh"
                            << "剩余 2 小时 5 分钟"
                            << "剩余 2 小时"
                            << "剩余 5 分钟";
        QTest::newRow("zh_TW") << "zh_TW"
                               << "剩餘 2 小時 5 分鐘"
                               << "剩餘 2 小時"
                               << "剩餘 5 分鐘";
    }
    void remainingTime() {
        QFETCH(QString, locale);
        QFETCH(QString, hoursMinutes);
        QFETCH(QString, hours);
        QFETCH(QString, minutes);
        const AppLocalizations l10n(locale);
        QCOMPARE(l10n.detailRemainingHoursMinutes(2, 5), hoursMinutes);
        QCOMPARE(l10n.detailRemainingHours(2), hours);
        QCOMPARE(l10n.detailRemainingMinutes(5), minutes);
    }

    void theLibraryTotalPutsItsCountWhereItsLanguageDoes_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("total");
        QTest::newRow("en") << "en"
                            << "13 total";
        QTest::newRow("ja") << "ja"
                            << "メディア 13";
        QTest::newRow("ko") << "ko"
                            << "미디어 13";
        QTest::newRow("zh") << "zh"
                            << "媒体 13";
        QTest::newRow("zh_TW") << "zh_TW"
                               << "媒體 13";
    }
    void theLibraryTotalPutsItsCountWhereItsLanguageDoes() {
        QFETCH(QString, locale);
        QFETCH(QString, total);
        QCOMPARE(AppLocalizations(locale).libraryStatsTotal(13), total);
    }

    void theStatusCodeStandsBetweenItsPieces_data() {
        QTest::addColumn<QString>("locale");
        for (const QString& locale : kLocales)
            QTest::newRow(qPrintable(locale)) << locale;
    }
    void theStatusCodeStandsBetweenItsPieces() {
        QFETCH(QString, locale);
        const AppLocalizations l10n(locale);
        const QStringList pieces =
            l10n.text("errorServerBadResponseStatus").split(QStringLiteral("%1"));
        QCOMPARE(pieces.size(), 2);
        QVERIFY(!pieces[0].isEmpty() && !pieces[1].isEmpty());
        QCOMPARE(l10n.errorServerBadResponseStatus(QStringLiteral("500")),
                 pieces[0] + QStringLiteral("500") + pieces[1]);
        if (locale == QLatin1String("en"))
            QCOMPARE(l10n.errorServerBadResponseStatus(QStringLiteral("500")),
                     QStringLiteral("Server returned an unexpected response (status code: 500)"));
    }

    // Filled in one pass: what an argument holds is never read as a place.
    void argumentsStayAsTyped() {
        const AppLocalizations& en = AppLocalizations::english();
        QCOMPARE(en.authLoginFailed(QStringLiteral("100%1")),
                 QStringLiteral("Login failed: 100%1"));
        QCOMPARE(AppLocalizations(QStringLiteral("zh")).serverDeleted(QStringLiteral("%1%2")),
                 QStringLiteral("已删除服务器“%1%2”"));
        QCOMPARE(AppLocalizations::fill(QStringLiteral("%1 / %2"),
                                        {QStringLiteral("100%2"), QStringLiteral("x")}),
                 QStringLiteral("100%2 / x"));
        QCOMPARE(AppLocalizations::fill(QStringLiteral("%2-%1-%3-%x"),
                                        {QStringLiteral("a"), QStringLiteral("b")}),
                 QStringLiteral("b-a-%3-%x"));
    }

    // The entries whose English text the table puts together by hand.
    void proseEntriesInEnglish() {
        const AppLocalizations& en = AppLocalizations::english();
        QCOMPARE(en.serverConfirmDeleteMessage(QStringLiteral("Home")),
                 QStringLiteral("Are you sure you want to delete server \"Home\"?\n"
                                "This action cannot be undone."));
        QCOMPARE(en.serverDeleted(QStringLiteral("Home")),
                 QStringLiteral("Server \"Home\" deleted"));
        QCOMPARE(en.serverUpdated(QStringLiteral("Home")),
                 QStringLiteral("Server \"Home\" updated"));
        QCOMPARE(en.userSwitchedServer(QStringLiteral("Home")),
                 QStringLiteral("Switched to \"Home\""));
        QCOMPARE(en.serverNoServersHintQuick(),
                 QStringLiteral("Tap \"Add Server\" button to add your first Emby server"));
        QVERIFY(en.authServerAddressHint().contains(QStringLiteral(":8096 or ")));
        QCOMPARE(en.commonDelete(), QStringLiteral("Delete"));
        QCOMPARE(en.appName(), QStringLiteral("Zirv"));
        // The line break survives the translation files in every language.
        for (const QString& locale : kLocales)
            QVERIFY2(AppLocalizations(locale)
                         .serverConfirmDeleteMessage(QStringLiteral("x"))
                         .contains(QLatin1Char('\n')),
                     qPrintable(locale));
    }

    void windowClose_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en") << "en"
                            << "Close";
        QTest::newRow("ja") << "ja"
                            << "閉じる";
        QTest::newRow("ko") << "ko"
                            << "닫기";
        QTest::newRow("zh") << "zh"
                            << "关闭";
        QTest::newRow("zh_TW") << "zh_TW"
                               << "關閉";
    }
    void windowClose() {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        QCOMPARE(AppLocalizations(locale).windowClose(), expected);
    }
};

ZIRV_TEST_MAIN(TestMessageCatalogue)
#include "tst_message_catalogue.moc"
