#include <QGuiApplication>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include <QtQml/qqmlextensionplugin.h>

#include "core/providers/subtitle_settings_notifier.h"
#include "core/utils/app_localizations.h"
#include "features/player/engine/player_engine.h"
#include "features/player/input/player_actions.h"
#include "features/player/launch/launch_record.h"
#include "features/player/page/player_page_assembly.h"
#include "features/player/page/player_page_view_model.h"
#include "playback_fixture.h"
#include "quick_player_page.h"
#include "shared/widgets/toast_queue.h"
#include "support/fake_stream_routes.h"
#include "support/log_capture.h"
#include "support/media_clip.h"
#include "support/opengl_test_main.h"
#include "support/pending_task.h"
#include "support/quick_item_search.h"
#include "support/test_main.h"

Q_IMPORT_QML_PLUGIN(Zirv_PlayerPlugin)

namespace {

constexpr int kWaitMs = QuickPlayerPage::kWaitMs;
constexpr QSize kWindow(960, 540);
// The clip's streams as the server lists them: the picture, two audio
// tracks, its two embedded SubRip tracks, and an external DVD subtitle.
constexpr int kEnglishSubtitle = 3;
constexpr int kDvdSubtitle = 5;

// The real player page on a clip with embedded subtitles, opened with its
// English subtitle chosen.
struct Page : QuickPlayerPage {
    bool open(const QString& clip) {
        f.item.streams = {
            {.index = 0, .type = "Video", .codec = "mpeg4"},
            {.index = 1, .type = "Audio", .codec = "aac", .language = "eng", .isDefault = true},
            {.index = 2, .type = "Audio", .codec = "aac", .language = "jpn"},
            {.index = kEnglishSubtitle, .type = "Subtitle", .codec = "subrip", .language = "eng"},
            {.index = 4, .type = "Subtitle", .codec = "subrip", .language = "jpn"},
            {.index = kDvdSubtitle,
             .type = "Subtitle",
             .codec = "dvdsub",
             .language = "eng",
             .isExternal = true,
             .file = "sample.sup"},
        };
        LaunchRecord record;
        record.itemId = QStringLiteral("item-1");
        record.subtitleStreamIndex = kEnglishSubtitle;
        return QuickPlayerPage::open(clip, record, kWindow);
    }

    QQuickItem* line() const { return find(QStringLiteral("playerSubtitleLine")); }
    SubtitleSettingsNotifier& settings() { return scope().read(subtitleSettingsProvider); }

    // The line's distance from the bottom edge of the page (its media area).
    double bottomMargin() const {
        QQuickItem* text = line();
        return item->height() - text->mapToItem(item, QPointF(0, text->height())).y();
    }
    // Text.style's value of a name ("Outline").
    int textStyle(const char* name) const {
        const QMetaObject* meta = line()->metaObject();
        return meta->property(meta->indexOfProperty("style")).enumerator().keyToValue(name);
    }
};

}  // namespace

// The text subtitle line on the real page: where the position setting puts
// it in the media area, the outline and shadow of the settings on its Text,
// and the warning for a picture subtitle the engine cannot open.
class TestPlayerPageSubtitles : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    QString _clip;

private Q_SLOTS:
    void initTestCase() {
        QString error;
        _clip = _dir.filePath("subtitled.mkv");
        QVERIFY2(media_clip::make(
                     _clip, {.seconds = 20, .size = QSize(320, 180), .subtitles = true}, &error),
                 qPrintable(error));
    }

    // Opened with the defaults (5 %, a thin black outline), then changed
    // while the line shows, as the subtitle settings change it.
    void theLineFollowsThePositionAndOutlineSettings_data() {
        QTest::addColumn<int>("positionBottom");
        QTest::addColumn<double>("borderSize");
        QTest::addColumn<QString>("borderColor");
        QTest::addColumn<QString>("dropShadow");
        QTest::addColumn<double>("bottomMargin");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("styleColor");
        QTest::newRow("20 %, a wide red outline") << 20 << 2.0 << "#ff0000"
                                                  << "none" << 0.20 * kWindow.height() << "Outline"
                                                  << "#ffff0000";
        QTest::newRow("70 % is held at 60 %, raised without an outline")
            << 70 << 0.0 << "#ff0000"
            << "raised" << 0.60 * kWindow.height() << "Raised"
            << "#aa000000";
    }
    void theLineFollowsThePositionAndOutlineSettings() {
        QFETCH(int, positionBottom);
        QFETCH(double, borderSize);
        QFETCH(QString, borderColor);
        QFETCH(QString, dropShadow);
        QFETCH(double, bottomMargin);
        QFETCH(QString, style);
        QFETCH(QString, styleColor);
        Page page;
        QVERIFY(page.open(_clip));
        QVERIFY(page.assembly()->unservedNeeds().isEmpty());
        QQuickItem* line = page.line();
        QVERIFY(line);
        // The clip's first line, held on screen.
        QTRY_VERIFY_WITH_TIMEOUT(!line->property("text").toString().isEmpty(), kWaitMs);
        page.vm->pause();
        QTRY_VERIFY(!page.engine()->isPlaying());
        QTRY_VERIFY(line->isVisible());
        QVERIFY(!line->property("text").toString().isEmpty());

        QTRY_COMPARE_WITH_TIMEOUT(qRound(page.bottomMargin()), qRound(0.05 * kWindow.height()),
                                  5000);
        QCOMPARE(line->property("style").toInt(), page.textStyle("Outline"));
        QCOMPARE(line->property("styleColor").value<QColor>(), QColor(0, 0, 0));
        QCOMPARE(line->property("lineHeight").toDouble(), 1.4);

        SubtitleSettingsNotifier& settings = page.settings();
        resultOf(settings.updatePositionBottom(positionBottom));
        resultOf(settings.updateBorderSize(borderSize));
        resultOf(settings.updateBorderColor(borderColor));
        resultOf(settings.updateDropShadow(dropShadow));
        QTRY_COMPARE(qRound(page.bottomMargin()), qRound(bottomMargin));
        QTRY_COMPARE(line->property("style").toInt(), page.textStyle(qPrintable(style)));
        QCOMPARE(line->property("styleColor").value<QColor>(), QColor::fromString(styleColor));
        // Inside the window and its 16-pixel sides: nothing of it is cut.
        const QRectF box = line->mapRectToScene(QRectF(0, 0, line->width(), line->height()));
        QVERIFY2(box.left() >= 16 && box.right() <= kWindow.width() - 16 && box.top() >= 0,
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(box.x())
                                .arg(box.y())
                                .arg(box.width())
                                .arg(box.height())));

        // A taller window moves the line with its media area at the next
        // layout pass.
        const QSize taller(kWindow.width(), kWindow.height() + 200);
        page.window.resize(taller);
        page.root->setSize(taller);
        QTRY_COMPARE(qRound(page.bottomMargin()),
                     qRound(bottomMargin / kWindow.height() * taller.height()));
    }

    // A DVD subtitle beside the file is one the engine cannot open: its pick
    // shows the warning once, a repeated pick of it nothing more, a new pick
    // of it the warning again.
    void aPictureSubtitleTheEngineCannotOpenWarnsOncePerPick() {
        Page page;
        QVERIFY(page.open(_clip));
        ToastQueue& toasts = ToastQueue::instance();
        const QString warning = AppLocalizations(QStringLiteral("en")).playerSubtitleUnsupported();
        const auto shown = [&] { return toasts.serial() + toasts.waiting(); };
        const int before = shown();

        page.assembly()->actions()->selectSubtitle(kDvdSubtitle);
        QTRY_COMPARE(shown(), before + 1);
        QCOMPARE(toasts.message(), warning);
        QCOMPARE(toasts.icon(), QStringLiteral("warning"));

        page.assembly()->actions()->selectSubtitle(kDvdSubtitle);
        QTest::qWait(300);
        QCOMPARE(shown(), before + 1);

        page.assembly()->actions()->selectSubtitle(kEnglishSubtitle);
        QTRY_COMPARE(page.vm->selectedSubtitleIndex(), kEnglishSubtitle);
        page.assembly()->actions()->selectSubtitle(kDvdSubtitle);
        QTRY_COMPARE(shown(), before + 2);
        // Nothing was asked of the server for it.
        for (const RecordedRequest& request : page.f.server.requests())
            QVERIFY2(!request.rawTarget.contains("/Subtitles/5/"), request.rawTarget.constData());
    }
};

ZIRV_TEST_OPENGL_MAIN(TestPlayerPageSubtitles)

#include "tst_player_page_subtitles.moc"
