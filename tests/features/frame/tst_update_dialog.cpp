/*
 * Checks the update dialog in layers: the look worked out from a phase, the view model that drives
 * the service, the notes turned into rich text, and the QML dialog drawn in a window. A fixture is
 * built anew for each test run, and a phase scripted on its service is what a view model over its
 * scope reports. Opening a view model may itself reset the service, so the order of scripting,
 * opening and clearing the recorded calls decides what a test sees. Texts are compared in English
 * through one shared translator, which the title test swaps out and has to put back.
 */
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTcpServer>
#include <QTest>
#include <QTranslator>
#include <memory>

#include <QtQml/qqmlextensionplugin.h>

#include "core/providers/update_providers.h"
#include "core/update/scripted_update_service.h"
#include "core/utils/app_localizations.h"
#include "features/frame/release_notes.h"
#include "features/frame/update_dialog_view_model.h"
#include "shared/ui/app_scope.h"
#include "support/quick_items.h"
#include "support/sign_in_fixture.h"
#include "support/view_test_main.h"

// Statically linked QML plugins have to be named in the program, or the linker may drop them and
// the QML imports fail at run time.
Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)
Q_IMPORT_QML_PLUGIN(Zirv_FramePlugin)

namespace {

// The tag is fixed because the button tests expect it back in the recorded call "start v2.1.0".
// Without an argument the release has no notes at all, which differs from empty notes.
LatestRelease release(std::optional<QString> notes = std::nullopt) {
    LatestRelease r;
    r.tag = QStringLiteral("v2.1.0");
    r.notes = std::move(notes);
    return r;
}

// The notes test looks for what these values produce: its link row expects #448aff, which is
// 0xFF448AFF here without the opaque alpha byte.
ReleaseNotesStyle style() {
    return ReleaseNotesStyle{QColor(0xFFAAAAAA), QColor(Qt::white),  QColor(0xFF448AFF),
                             QColor(0xFF00A4DC), QColor(0x42000000), 1.0};
}

}  // namespace

// The update dialog over a scripted update service: what it shows and offers
// in each phase, what opening and its buttons do to the service, and release
// notes that neither load pictures nor show HTML.
class TestUpdateDialog : public QObject {
    Q_OBJECT

    std::optional<SignInFixture> _f;
    // A member, because the application keeps only a pointer to an installed translator, so it has
    // to outlive each test that reads a text.
    QTranslator _english;

    // Usable only between init() and cleanup(); outside them the optional is empty and must not be
    // dereferenced.
    ScriptedUpdateService& updates() { return *_f->updates; }
    // The dialog alone in a window, `width` wide, for the release.
    static bool show(QQuickView& view, const LatestRelease& r, double width = 400) {
        // Has to come before setSource(), which resolves the imports of the loaded file.
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        // Initial properties are applied while the root object is created, so setting them after
        // setSource() would not reach it.
        view.setInitialProperties({{QStringLiteral("release"), QVariant::fromValue(r)},
                                   {QStringLiteral("dialogWidth"), width}});
        view.setSource(QUrl::fromLocalFile(QStringLiteral(ZIRV_QML_DIR "/UpdateHost.qml")));
        // A QML error is printed and turned into false, so the caller's QVERIFY stops the test
        // with the reason in the log, not later with a missing item.
        if (view.status() != QQuickView::Ready) {
            qWarning() << view.errors();
            return false;
        }
        // Exposure is waited for because the title and notes tests need a window that is laid out
        // and drawn. The wait has a time limit and gives false when it runs out.
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }

private Q_SLOTS:
    // Runs once, ahead of all tests. If the catalogue does not load, Qt Test runs none of them,
    // which is right since labels such as "Later" would not match.
    void initTestCase() {
        QVERIFY(loadMessageTranslator(_english, QStringLiteral("en")));
        QCoreApplication::installTranslator(&_english);
    }
    // Qt Test calls this for each data row as well, so calls recorded in one row never count in
    // the next.
    void init() { _f.emplace(); }
    // Runs after the test function has returned, so its view models and windows are gone before
    // the scope they were built on.
    void cleanup() { _f.reset(); }

    // `bar` folds the look's bar flags into one word, empty for no bar. `left` and `right` hold
    // the ids of the button texts, while `status` is the finished English text.
    void theLookOfEachPhase_data() {
        QTest::addColumn<int>("phase");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        using P = UpdatePhase;
        using K = UpdateErrorKind;
        QTest::newRow("idle") << int(P::idle) << 0.0 << "" << int(K::none) << ""
                              << ""
                              << "updateLater"
                              << "updateNow";
        // The progress is a fraction: 0.254 is 25.4 %, shown as a whole 25%.
        QTest::newRow("downloading")
            << int(P::downloading) << 0.254 << "" << int(K::none) << "Downloading 25%"
            << "accent"
            << "updateDownloadBackground"
            << "shortcutSpecialPause";
        // With no progress yet the bar runs without a position, though the text still says 0%.
        QTest::newRow("no announced size")
            << int(P::downloading) << 0.0 << "" << int(K::none) << "Downloading 0%"
            << "running"
            << "updateDownloadBackground"
            << "shortcutSpecialPause";
        // Progress may pass 1 when more arrives than was announced; 1.3 has to read 100%, not
        // 130%.
        QTest::newRow("past the end")
            << int(P::downloading) << 1.3 << "" << int(K::none) << "Downloading 100%"
            << "accent"
            << "updateDownloadBackground"
            << "shortcutSpecialPause";
        QTest::newRow("paused at 40 %")
            << int(P::paused) << 0.4 << "" << int(K::none) << "Pause 40%"
            << "grey"
            << "updateCancelDownload"
            << "updateResume";
        // Installing cannot be put off: the left button stays visible but disabled, and there is
        // no right one. The full progress of 1.0 draws no bar.
        QTest::newRow("applying") << int(P::applying) << 1.0 << "" << int(K::none) << "Installing…"
                                  << ""
                                  << "updateLater (disabled)"
                                  << "";
        // The status stays at the installing text, and the only button moves to the right.
        QTest::newRow("done") << int(P::done) << 1.0 << "" << int(K::none) << "Installing…"
                              << ""
                              << ""
                              << "updateLater";
        // Without a text the status has no colon or trailing blank; the next row shows the form
        // with one.
        QTest::newRow("failed, no text")
            << int(P::error) << 0.0 << "" << int(K::none) << "Update Failed"
            << ""
            << "updateLater"
            << "updateRetry";
        QTest::newRow("failed with a text")
            << int(P::error) << 0.0 << "x" << int(K::none) << "Update Failed: x"
            << ""
            << "updateLater"
            << "updateRetry";
        // A known error kind replaces the general "Update Failed" with its own sentence, as the
        // row after this one does too.
        QTest::newRow("no package") << int(P::error) << 0.0 << "" << int(K::noPackage)
                                    << "No update package available for this platform"
                                    << ""
                                    << "updateLater"
                                    << "updateRetry";
        QTest::newRow("unsupported") << int(P::error) << 0.0 << "" << int(K::unsupportedPlatform)
                                     << "This platform does not support automatic updates"
                                     << ""
                                     << "updateLater"
                                     << "updateRetry";
    }
    void theLookOfEachPhase() {
        QFETCH(int, phase);
        QFETCH(double, progress);
        QFETCH(QString, errorText);
        QFETCH(int, kind);
        QFETCH(QString, status);
        QFETCH(QString, bar);
        QFETCH(QString, left);
        QFETCH(QString, right);
        // An empty cell in the table is passed on as no text, so the look is never given an empty
        // string here.
        const UpdateDialogLook look = UpdateDialogLook::of(
            UpdatePhase(phase), progress,
            errorText.isEmpty() ? std::nullopt : std::optional<QString>(errorText),
            UpdateErrorKind(kind));
        QCOMPARE(look.status, status);
        // The first flag that applies decides: without a bar the others are not looked at, and a
        // running bar is reported as such even if it were grey.
        const QString barShown = !look.bar               ? QString()
                                 : look.barIndeterminate ? QStringLiteral("running")
                                 : look.barGrey          ? QStringLiteral("grey")
                                                         : QStringLiteral("accent");
        QCOMPARE(barShown, bar);
        // The suffix is added even to an empty label, so the "done" row, with nothing on the left,
        // also requires leftEnabled to be true.
        QCOMPARE(look.left + (look.leftEnabled ? "" : " (disabled)"), left);
        QCOMPARE(look.right, right);
    }

    // Opening resets a finished or failed attempt, never a running, paused
    // or installing one.
    void openingResetsOnlyAnEndedAttempt_data() {
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("resets");
        QTest::newRow("error") << int(UpdatePhase::error) << true;
        QTest::newRow("done") << int(UpdatePhase::done) << true;
        // Idle is reset as well, although there is no attempt to clear, so a recorded reset does
        // not prove that something had ended.
        QTest::newRow("idle") << int(UpdatePhase::idle) << true;
        QTest::newRow("downloading") << int(UpdatePhase::downloading) << false;
        QTest::newRow("paused") << int(UpdatePhase::paused) << false;
        QTest::newRow("applying") << int(UpdatePhase::applying) << false;
    }
    void openingResetsOnlyAnEndedAttempt() {
        QFETCH(int, phase);
        QFETCH(bool, resets);
        // Scripted before the view model exists, because it is the constructor that decides
        // whether to reset.
        updates().script({UpdatePhase(phase), 0.5, QStringLiteral("x"), UpdateErrorKind::none});
        UpdateDialogViewModel vm(_f->scope());
        // The whole list is compared, so a second reset or any other call fails the test too.
        QCOMPARE(updates().calls(), resets ? QStringList{QStringLiteral("reset")} : QStringList());
        if (resets) {
            // Read without turning the event loop: the view model has to show the reset state as
            // soon as it is built.
            QCOMPARE(vm.phase(), QStringLiteral("idle"));
            QCOMPARE(vm.leftLabel(), QStringLiteral("Later"));
            QCOMPARE(vm.rightLabel(), QStringLiteral("Update Now"));
        } else {
            QCOMPARE(vm.phase(), UpdateService::phaseName(UpdatePhase(phase)));
        }
    }

    // Each button drives the service and says whether the dialog closes.
    void theButtons_data() {
        // `closes` is what the press returns, and `calls` is everything the service was asked to
        // do by that one press.
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("leftButton");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("phaseAfter");
        using P = UpdatePhase;
        // Closing needs no call to the service; the update simply stays on offer.
        QTest::newRow("Later") << int(P::idle) << true << QStringList{} << true << "idle";
        QTest::newRow("Update Now")
            << int(P::idle) << false << QStringList{"start v2.1.0"} << false << "downloading";
        // The dialog goes away while the download carries on, so the phase is the same afterwards.
        QTest::newRow("Background")
            << int(P::downloading) << true << QStringList{} << true << "downloading";
        QTest::newRow("Pause") << int(P::downloading) << false << QStringList{"pause"} << false
                               << "paused";
        QTest::newRow("Cancel Download")
            << int(P::paused) << true << QStringList{"cancelDownload"} << false << "idle";
        QTest::newRow("Resume") << int(P::paused) << false << QStringList{"resume"} << false
                                << "downloading";
        // The button is disabled in this phase, but the press itself must also be harmless: no
        // call, and the dialog stays open.
        QTest::newRow("Later, installing")
            << int(P::applying) << true << QStringList{} << false << "applying";
    }
    void theButtons() {
        QFETCH(int, phase);
        QFETCH(bool, leftButton);
        QFETCH(QStringList, calls);
        QFETCH(bool, closes);
        QFETCH(QString, phaseAfter);
        // Built before the phase is scripted, because opening would reset idle and record that
        // call. The calls are then cleared, so only the press is left in the list.
        UpdateDialogViewModel vm(_f->scope());
        vm.setRelease(QVariant::fromValue(release()));
        updates().script({UpdatePhase(phase), 0.4});
        updates().clearCalls();
        QCOMPARE(leftButton ? vm.leftPressed() : vm.rightPressed(), closes);
        QCOMPARE(updates().calls(), calls);
        QCOMPARE(vm.phase(), phaseAfter);
    }

    // Retry after a failure clears it, then starts again.
    void retryResetsThenStarts() {
        UpdateDialogViewModel vm(_f->scope());
        vm.setRelease(QVariant::fromValue(release()));
        updates().script({UpdatePhase::error, 0.0, QStringLiteral("x"), UpdateErrorKind::none});
        updates().clearCalls();
        // False means the dialog stays open, so the new download can be watched in it.
        QVERIFY(!vm.rightPressed());
        QCOMPARE(updates().calls(), (QStringList{"reset", "start v2.1.0"}));
        // The new attempt starts from zero and no longer carries the "x" of the failed one.
        QCOMPARE(vm.status(), QStringLiteral("Downloading 0%"));
    }

    // Raw HTML goes, code keeps its text; no picture and no link target
    // survive into the rich text.
    void theNotesLoseHtmlAndPictures_data() {
        // `present` and `absent` are pieces of the produced HTML, not of the visible text, so
        // escaped characters appear in them as entities.
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("a picture")
            << "See ![shot](http://127.0.0.1:9/a.png) here" << QStringList{"See", "here"}
            << QStringList{"<img", "127.0.0.1", "a.png"};
        // The escaped form is ruled out too: a tag has to be dropped, not turned into text the
        // reader sees.
        QTest::newRow("an img tag")
            << "One <img src=\"http://127.0.0.1:9/b.png\"> two" << QStringList{"One", "two"}
            << QStringList{"<img", "&lt;img", "b.png"};
        // Here the content goes along with the tag, unlike inline tags such as <b>, whose words
        // stay.
        QTest::newRow("a script") << "Text\n\n<script>alert(1)</script>\n\nMore"
                                  << QStringList{"Text", "More"} << QStringList{"script", "alert"};
        QTest::newRow("inline html")
            << "a <b>bold</b> <span style=\"x\">word</span>" << QStringList{"bold", "word"}
            << QStringList{"&lt;b", "&lt;span", "style=&quot;x"};
        // The words keep the link colour, but there is no address left to follow.
        QTest::newRow("a link") << "[site](https://example.org/x)" << QStringList{"site", "#448aff"}
                                << QStringList{"href", "example.org"};
        // Tags inside code are text the reader should see, so they have to come out escaped: <div>
        // becomes &lt;div&gt;, and the raw tag must not appear.
        QTest::newRow("code keeps its tags")
            << "Use `<div>` here\n\n```\n<p>kept</p>\n```"
            << QStringList{"&lt;div&gt;", "&lt;p&gt;kept"} << QStringList{"<div>"};
        // Heading levels one to three step down from 16 to 14 px, and body text is 13 px.
        QTest::newRow("headings") << "# Big\n\n## Middle\n\n### Small\n\nBody"
                                  << QStringList{"font-size:16px", "font-size:15px",
                                                 "font-size:14px", "font-size:13px"}
                                  << QStringList{};
    }
    void theNotesLoseHtmlAndPictures() {
        QFETCH(QString, markdown);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        const QString html = release_notes::toRichText(markdown, style());
        // The search starts at the body, so nothing in the document's head can satisfy or break a
        // row. If there were no body tag, the index of -1 would make mid() return the whole text.
        const int body = html.indexOf(QLatin1String("<body"));
        const QString shown = html.mid(body);
        for (const QString& part : present)
            QVERIFY2(shown.contains(part, Qt::CaseInsensitive), qPrintable(part + "\n" + shown));
        for (const QString& part : absent)
            QVERIFY2(!shown.contains(part, Qt::CaseInsensitive), qPrintable(part + "\n" + shown));
    }

    // The title and the release's tag fit the dialog's header in every
    // language, on the desktop's 400 px dialog and on a phone's 88 % of a
    // 400 px window: on one line or wrapped on to a second, never cut.
    void theTitleKeepsTheWholeVersion_data() {
        // Five languages at two widths give ten rows; the phone's width is 0.88 * 400 = 352 px.
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("width");
        for (const char* language : {"en", "ja", "ko", "zh", "zh_TW"}) {
            QTest::addRow("%s, desktop", language) << QString::fromLatin1(language) << 400.0;
            QTest::addRow("%s, phone", language) << QString::fromLatin1(language) << 0.88 * 400;
        }
    }
    void theTitleKeepsTheWholeVersion() {
        QFETCH(QString, language);
        QFETCH(double, width);
        QTranslator messages;
        QVERIFY(loadMessageTranslator(messages, language));
        // With English still installed, a text missing from the tested catalogue would quietly
        // fall back to it and the wrong title would be measured.
        QCoreApplication::removeTranslator(&_english);
        QCoreApplication::installTranslator(&messages);
        // A guard, since a failing check returns from the middle of the test. Declared after
        // `messages`, it runs while that translator still exists; the view, declared later, is
        // already gone.
        const auto restore = qScopeGuard([&] {
            QCoreApplication::removeTranslator(&messages);
            QCoreApplication::installTranslator(&_english);
        });
        LatestRelease r = release();
        r.tag = QStringLiteral("v2.10.3");
        // Declared before the view, so it is in place when the QML loads and is destroyed after
        // it.
        AppScope app(_f->scope());
        QQuickView view;
        QVERIFY(show(view, r, width));
        QQuickItem* title = nullptr;
        QTRY_VERIFY((title = findQuickItem(view.contentItem(), QStringLiteral("dialogTitle"))));
        const QString text = title->property("text").toString();
        QCOMPARE(text, qtTrId("updateTitle") + QStringLiteral(" v2.10.3"));
        // The width is zero until the layout has run, and the checks below mean nothing before
        // that.
        QTRY_VERIFY(title->width() > 0);
        QVERIFY2(!title->property("truncated").toBool(), qPrintable(text));
        QVERIFY2(title->property("lineCount").toInt() <= 2, qPrintable(text));
        // Measured apart from the view, in the font the header draws in: a
        // title that fits on one line takes one, and one that takes two
        // would not have fitted on one.
        const QFontMetricsF metrics(title->property("font").value<QFont>());
        const bool oneLine = metrics.horizontalAdvance(text) <= title->width();
        QCOMPARE(title->property("lineCount").toInt(), oneLine ? 1 : 2);
    }

    // Notes naming pictures on a loopback port, drawn in the dialog, make no
    // request to that port and show no HTML.
    void theDrawnNotesReachNoHost() {
        // No port is given, so the system picks a free one. Nothing accepts connections here; one
        // that came in would stay pending and be seen below.
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(listener.serverPort());
        // arg() replaces each %1, so the picture, the img tag and the script all point at the
        // listener's port.
        const QString notes = QStringLiteral(
                                  "## Changes\n\n![](%1/a.png)\n\n<img src=\"%1/b.png\">"
                                  "\n\n<script>fetch('%1/c')</script>\n\nFixed things.")
                                  .arg(origin);
        AppScope app(_f->scope());
        QQuickView view;
        QVERIFY(show(view, release(notes)));
        QQuickItem* text = nullptr;
        QTRY_VERIFY((text = findQuickItem(view.contentItem(), QStringLiteral("updateNotes"))));
        // This is the last paragraph, so once it is there the notes before it have been converted
        // as well.
        QTRY_VERIFY(text->property("text").toString().contains(QStringLiteral("Fixed things")));
        // Gives a late request time to arrive. The event loop has to turn meanwhile, or the
        // listener would not notice a connection.
        QTest::qWait(300);
        QVERIFY(!listener.hasPendingConnections());
        const QString shown = text->property("text").toString();
        QVERIFY(!shown.contains(QStringLiteral("<img")));
        // Searched without the angle bracket, so an escaped tag shown as text fails as well.
        QVERIFY(!shown.contains(QStringLiteral("script")));
        QVERIFY(!shown.contains(origin));
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included below it.
ZIRV_TEST_VIEW_MAIN(TestUpdateDialog)
#include "tst_update_dialog.moc"
