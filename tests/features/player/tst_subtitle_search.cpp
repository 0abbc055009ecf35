/*
 * Tests the model behind the subtitle search dialog, and once the drawn dialog, on top of a real
 * subtitle service that talks to a fake server. init() starts playing an item with one external
 * subtitle, since searches and downloads concern the current item. A test sets the server's hits
 * or errors, builds a model with model(), and runs search(), select() and download() in that
 * order. It then reads the rows, the flags, the toast queue and the close signal. The model holds
 * plain pointers to the service and the toasts, so it has to be gone before cleanup().
 */
#include <QtQml/qqmlextensionplugin.h>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "core/foundation/ordered_json.h"
#include "fake_player_engine.h"
#include "features/player/subtitle/subtitle_service.h"
#include "features/player/widgets/subtitle_search_model.h"
#include "playback_fixture.h"
#include "shared/widgets/toast_queue.h"
#include "support/pending_task.h"
#include "support/view_test_main.h"

// Links in the statically built QML plugin; without it the import of Zirv.Player in the dialog
// test would not be found. The macro has to stand at global scope.
Q_IMPORT_QML_PLUGIN(Zirv_PlayerPlugin)

using Stream = FakePlaybackItem::Stream;
using Json = nlohmann::ordered_json;

// The dialog's model over the page's subtitle service, against the fake
// server's remote subtitle routes.
class TestSubtitleSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<PlaybackFixture> _f;
    std::unique_ptr<FakePlayerEngine> _engine;
    std::unique_ptr<SubtitleService> _service;
    std::unique_ptr<ToastQueue> _toasts;

    // The default preference is Japanese whatever the interface language, so tests that do not
    // care about the language search with a known one. The caller owns the model and drops it at
    // the end of the test.
    std::unique_ptr<SubtitleSearchModel> model(const QString& preference = "ja") {
        SubtitleSearchModel::Options o;
        o.subtitleLanguage = preference;
        o.toasts = _toasts.get();
        return std::make_unique<SubtitleSearchModel>(_service.get(), o);
    }
    // Empty when no toast is showing, so a missing toast fails a comparison instead of matching an
    // old message.
    QString toast() const { return _toasts->showing() ? _toasts->message() : QString(); }
    QString toastIcon() const { return _toasts->showing() ? _toasts->icon() : QString(); }
    // Rows' names in order.
    static QStringList names(const SubtitleSearchModel& m) {
        QStringList out;
        for (const QVariant& row : m.rows())
            out.append(row.toMap().value("name").toString());
        return out;
    }

private Q_SLOTS:
    void init() {
        _f = std::make_unique<PlaybackFixture>();
        _engine = std::make_unique<FakePlayerEngine>();
        // Runs on the fixture's clock, which is why cleanup() destroys the queue before the
        // fixture.
        _toasts = std::make_unique<ToastQueue>(_f->base.clock);
        _f->item.streams = {{.index = 3,
                             .type = "Subtitle",
                             .codec = "subrip",
                             .language = "eng",
                             .isExternal = true,
                             .file = "sample.srt"}};
        _f->item.install();
        // The item is playing before the service is built. No subtitle is selected at this point,
        // and the searches below do not need one.
        _f->play(_f->source());
        _service = _f->subtitleService(*_engine);
    }
    void cleanup() {
        _service.reset();
        _engine.reset();
        _toasts.reset();
        _f.reset();
    }

    void defaultLanguage_data() {
        QTest::addColumn<QString>("preference");
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ja preference") << "ja"
                                       << "en"
                                       << "ja";
        QTest::newRow("auto, English interface") << "auto"
                                                 << "en"
                                                 << "en";
        // "none" and "auto" are not languages to search in, so the interface language decides.
        QTest::newRow("none, Traditional Chinese interface") << "none"
                                                             << "zh_TW"
                                                             << "zh_TW";
        // Neither value is one of the dialog's languages, so the search falls back to all of them.
        QTest::newRow("an unknown preference and catalogue") << "fr"
                                                             << "fr"
                                                             << "all";
        // "all" as a preference does not win over the interface language: with a Korean interface
        // the dialog opens on "ko".
        QTest::newRow("all is no preference") << "all"
                                              << "ko"
                                              << "ko";
    }
    void defaultLanguage() {
        QFETCH(QString, preference);
        QFETCH(QString, catalogue);
        QFETCH(QString, expected);
        QCOMPARE(SubtitleSearchModel::defaultLanguage(preference, catalogue), expected);
    }

    // The interface language of a model comes from its catalogue.
    void aModelOpensOnItsDefault_data() {
        QTest::addColumn<QString>("preference");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ja") << "ja"
                            << "en"
                            << "ja";
        QTest::newRow("auto in English") << "auto"
                                         << "en"
                                         << "en";
        QTest::newRow("none in Traditional Chinese") << "none"
                                                     << "zh_TW"
                                                     << "zh_TW";
    }
    void aModelOpensOnItsDefault() {
        QFETCH(QString, preference);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        SubtitleSearchModel::Options o;
        o.subtitleLanguage = preference;
        // The model asks for the texts through a function. The locale is captured by value, so the
        // function does not depend on this local variable.
        o.localizations = [locale] { return AppLocalizations(locale); };
        o.toasts = _toasts.get();
        SubtitleSearchModel m(_service.get(), o);
        QCOMPARE(m.selectedLanguage(), expected);
    }

    void theRequestedLanguage_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("path");
        QTest::newRow("zh") << "zh"
                            << "chi";
        // Simplified and Traditional Chinese share one three-letter code, so both choices send the
        // same request.
        QTest::newRow("zh_TW") << "zh_TW"
                               << "chi";
        QTest::newRow("en") << "en"
                            << "eng";
        QTest::newRow("ja") << "ja"
                            << "jpn";
        QTest::newRow("ko") << "ko"
                            << "kor";
        // Not a language code, but passed on unchanged as the last part of the path.
        QTest::newRow("all") << "all"
                             << "all";
    }
    void theRequestedLanguage() {
        QFETCH(QString, key);
        QFETCH(QString, path);
        auto m = model();
        m->setSelectedLanguage(key);
        resultOf(m->search());
        QVERIFY(_f->server.lastRequest("/emby/Items/item-1/RemoteSearch/Subtitles/" + path));
    }

    void beforeTheFirstSearchNothingShows() {
        auto m = model();
        QVERIFY(!m->searched());
        // The rows are empty here too, so the message must depend on a finished search and not on
        // the row count alone.
        QVERIFY(!m->showNoResults());
        QVERIFY(m->rows().isEmpty());
        QVERIFY(!m->hasSelection());
    }

    // The dialog as it is drawn: the search button spans the dialog's
    // width with its icon and label, and a click on it searches.
    void theSearchButtonSpansTheDialog() {
        auto m = model();
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // The fixed width of 520 is what the width checks below rest on. An error in the text
        // shows up as a null dialog, reported with the component's error string.
        component.setData("import QtQuick\nimport Zirv.Player\nSubtitleSearchDialog { width: 520 }",
                          QUrl());
        std::unique_ptr<QQuickItem> dialog(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY2(dialog, qPrintable(component.errorString()));
        // The model is set after creation, so the dialog exists for a moment without one and its
        // bindings have to cope with that.
        dialog->setProperty("model", QVariant::fromValue<QObject*>(m.get()));
        QQuickWindow window;
        window.resize(600, 500);
        dialog->setParentItem(window.contentItem());
        window.show();
        // The click and the visibility checks need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto find = [&](const char* name) {
            return dialog->findChild<QQuickItem*>(QLatin1String(name));
        };
        QQuickItem* language = find("subtitleSearchLanguage");
        QQuickItem* button = find("subtitleSearchButton");
        QQuickItem* fill = find("subtitleSearchButtonFill");
        QVERIFY(language && button && fill);
        // Checked against a number first: comparing the three widths with each other would also
        // pass if all of them were too narrow.
        QVERIFY(language->width() > 400);
        QCOMPARE(button->width(), language->width());
        QCOMPARE(fill->width(), language->width());
        QVERIFY(find("subtitleSearchButtonIcon")->isVisible());
        QVERIFY(!find("subtitleSearchSpinner")->isVisible());

        // The window's content starts at its origin, so scene coordinates can be used for the
        // click as they are.
        const QPointF centre = fill->mapToScene(QPointF(fill->width() / 2, fill->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
        // The click starts a search that finishes later through the event loop. Waiting until it
        // is no longer searching keeps the answer from arriving while the dialog is being torn
        // down.
        QTRY_VERIFY(m->searched());
        QTRY_VERIFY(!m->searching());
        // Locals are destroyed in reverse order, which would take the window first. The dialog is
        // deleted here, while its parent item and its model still exist.
        dialog.reset();
    }

    void anEmptyAnswerSaysNoSubtitles() {
        auto m = model();
        // No hits were set on the fixture, so the server's answer is an empty list. This is a
        // success, and the message must come without an error text.
        resultOf(m->search());
        QVERIFY(m->showNoResults());
        QVERIFY(m->errorText().isEmpty());
    }

    void aFailedSearchShowsOnlyTheError() {
        _f->server.on("GET", "/emby/Items/item-1/RemoteSearch/Subtitles/{language}")
            .reply(500, Json{{"Message", "provider down"}});
        auto m = model();
        // The task ends normally although the server answers 500: the model turns the failure into
        // its error text.
        resultOf(m->search());
        QVERIFY(m->errorText().startsWith("Failed to search subtitles: "));
        // There are no rows after a failure either, but "no results" would be wrong, because the
        // server gave no answer about them.
        QVERIFY(!m->showNoResults());
        QVERIFY(!m->searching());
    }

    void rowsCarryTheirBadges() {
        _f->item.remoteHits = {{{"Id", "r1"},
                                {"Name", "Film.jpn.srt"},
                                {"ThreeLetterISOLanguageName", "jpn"},
                                {"Format", "srt"},
                                {"DownloadCount", 1200},
                                {"CommunityRating", 8.25},
                                {"ProviderName", "Open"},
                                {"IsForced", true},
                                {"IsHearingImpaired", true}},
                               {{"Id", "r2"}, {"Name", "Bare"}}};
        auto m = model();
        resultOf(m->search());
        QCOMPARE(names(*m), (QStringList{"Film.jpn.srt", "Bare"}));
        const QVariantMap first = m->rows().value(0).toMap();
        QCOMPARE(first.value("format").toString(), QStringLiteral("SRT"));
        QCOMPARE(first.value("language").toString(), QStringLiteral("jpn"));
        QCOMPARE(first.value("downloads").toString(), QStringLiteral("1200 downloads"));
        // 8.25 is exact in binary and lies halfway between 8.2 and 8.3. The label rounds it up,
        // where rounding half to even would give 8.2.
        QCOMPARE(first.value("rating").toString(), QStringLiteral("8.3"));
        QCOMPARE(first.value("provider").toString(), QStringLiteral("Open"));
        QVERIFY(first.value("forced").toBool());
        QVERIFY(first.value("hearingImpaired").toBool());
        const QVariantMap second = m->rows().value(1).toMap();
        // A missing count gives an empty label and not "0 downloads", and a missing format
        // likewise stays empty.
        QCOMPARE(second.value("downloads").toString(), QString());
        QCOMPARE(second.value("format").toString(), QString());
    }

    void downloadShowsAfterATapNotAfterANewSearch() {
        _f->item.remoteHits = {{{"Id", "r1"}, {"Name", "One"}}, {{"Id", "r2"}, {"Name", "Two"}}};
        auto m = model();
        resultOf(m->search());
        QVERIFY(!m->hasSelection());
        m->select(1);
        QVERIFY(m->hasSelection());
        QVERIFY(m->rows().value(1).toMap().value("selected").toBool());
        // A second tap on the same row keeps it selected; it does not switch the selection off.
        m->select(1);
        QVERIFY(m->rows().value(1).toMap().value("selected").toBool());
        // The new search brings the same two hits, yet the selection is dropped, so a choice never
        // carries over to a new list.
        resultOf(m->search());
        QVERIFY(!m->hasSelection());
    }

    void download_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("icon");
        QTest::newRow("switched on") << 5 << true << "Subtitle downloaded"
                                     << "success";
        // The server names no index, but the service finds stream 5 by itself, so the message is
        // the same as in the row above.
        QTest::newRow("-1 with a new stream") << -1 << true << "Subtitle downloaded"
                                              << "success";
        // The download worked but no stream could be selected, so the user gets a warning rather
        // than an error.
        QTest::newRow("-1 and no new stream")
            << -1 << false << "Subtitle downloaded, but it could not be switched on"
            << "warning";
    }
    void download() {
        QFETCH(int, answer);
        QFETCH(bool, added);
        QFETCH(QString, message);
        QFETCH(QString, icon);
        _f->item.remoteHits = {{{"Id", "remote-1"}, {"Name", "Film.chi.srt"}}};
        _f->item.downloadAnswer = answer;
        if (added)
            _f->item.downloaded = Stream{.index = 5,
                                         .type = "Subtitle",
                                         .codec = "srt",
                                         .language = "chi",
                                         .isExternal = true,
                                         .file = "sample.srt"};
        auto m = model();
        QSignalSpy closed(m.get(), &SubtitleSearchModel::closeRequested);
        resultOf(m->search());
        // A row has to be selected before download(), and the selection needs the rows of the
        // search above.
        m->select(0);
        resultOf(m->download());
        // The dialog is asked to close exactly once, with true, in the warning case as well,
        // because the file was downloaded there too.
        QCOMPARE(closed.size(), 1);
        QCOMPARE(closed.at(0).at(0).toBool(), true);
        QCOMPARE(toast(), message);
        QCOMPARE(toastIcon(), icon);
    }

    void aFailedDownloadKeepsTheDialog() {
        _f->item.remoteHits = {{{"Id", "remote-1"}, {"Name", "Film.chi.srt"}}};
        // Just the download route fails. The search uses GET and still answers, so there is a row
        // to select.
        _f->server.on("POST", "/emby/Items/item-1/RemoteSearch/Subtitles/{subtitleId}")
            .reply(500, Json{{"Message", "no"}});
        auto m = model();
        QSignalSpy closed(m.get(), &SubtitleSearchModel::closeRequested);
        resultOf(m->search());
        m->select(0);
        resultOf(m->download());
        // The dialog stays open with its row and selection, and it is no longer busy, so the user
        // can try again at once.
        QCOMPARE(closed.size(), 0);
        QVERIFY(!m->downloading());
        QVERIFY(m->hasSelection());
        QCOMPARE(m->rows().size(), 1);
        QVERIFY(toast().startsWith("Failed to download subtitle: "));
        QCOMPARE(toastIcon(), QStringLiteral("error"));
    }

    void anAnswerAfterTheDialogClosedIsDropped() {
        _f->item.remoteHits = {{{"Id", "r1"}, {"Name", "One"}}};
        auto m = model();
        // The search must be under way before close(), so its task is held here and awaited only
        // afterwards.
        PendingTask<bool> search(finishedTask(m->search()));
        m->close();
        // Closing does not leave the search hanging: its task still ends, but the hit it brings
        // must not enter the rows.
        QVERIFY(search.wait());
        QVERIFY(m->rows().isEmpty());
    }
};

ZIRV_TEST_VIEW_MAIN(TestSubtitleSearch, zirv_test::Setup::PathsAndLogger)
#include "tst_subtitle_search.moc"
