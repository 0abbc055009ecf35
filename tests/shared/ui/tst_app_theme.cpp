/*
 * Pins the theme's colours, sizes and backgrounds to exact values. AppThemeFlags holds the active
 * theme for the whole process, and the named colours of AppTheme follow it, so the cases set the
 * flags first and read the colours afterwards. The two builders turn an accent and a few switches
 * into a ThemeData, whose fields are compared one by one. The last cases load a QML scene, to see
 * colours follow a dark-content scope, and render the backgrounds to images whose pixels are
 * sampled.
 */
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <memory>

#include <QtQml/qqmlextensionplugin.h>

#include "core/providers/app_theme_flags.h"
#include "shared/ui/app_theme.h"
#include "shared/ui/theme_background.h"
#include "support/test_main.h"

// Imports the statically linked plugin, so that QML loaded through the qrc:/ import path can find
// its types.
Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)

namespace {

// The alpha byte comes first: 0xFF is opaque, followed by red 0, green 123 and blue 255.
const QColor kAccent = argb(0xFF007BFF);

// An opacity of 0.6 gives an alpha of 0.6 * 255 = 153, or 0x99, over white.
QColor white(double opacity) {
    return withOpacity(Qt::white, opacity);
}
QColor black(double opacity) {
    return withOpacity(Qt::black, opacity);
}

}  // namespace

// Most colours are compared through rgba(), which reduces them to 8 bits per channel. Comparing
// QColor objects directly would also compare their finer internal components, where a colour made
// from an opacity can differ from one written in hex.
class TestAppTheme : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The flags outlive a case. Resetting them on both sides keeps a theme set by one row from
    // colouring the next.
    void init() { AppThemeFlags::instance().reset(); }
    void cleanup() { AppThemeFlags::instance().reset(); }

    // The named colours per active theme (frosted, a wallpaper theme, light,
    // dark; a stored theme outside the catalogue reads as dark).
    void namedColours_data() {
        // One column for each named colour. The two content columns hold the values outside a
        // dark-content scope.
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QColor>("darkBackground");
        QTest::addColumn<QColor>("darkTextSecondary");
        QTest::addColumn<QColor>("darkDivider");
        QTest::addColumn<QColor>("darkElevatedSurface");
        QTest::addColumn<QColor>("dropdownMenuFill");
        QTest::addColumn<QColor>("darkGradientBottom");
        QTest::addColumn<QColor>("contentSurface");
        QTest::addColumn<QColor>("contentTextMuted");
        // On frosted surfaces the text is translucent black: alpha 0x99 is 153 of 255, or 60
        // percent, and the divider's 0x26 is about 15 percent.
        QTest::newRow("appletv") << "appletv" << QColor(Qt::transparent) << argb(0x99000000)
                                 << argb(0x26000000) << argb(0x80FFFFFF) << argb(0xFFEEEEEE)
                                 << argb(0xFFC2D2DA) << argb(0x80FFFFFF) << argb(0x99000000);
        // The three wallpaper themes expect the same colours. They differ from dark in the
        // transparent background, which lets the wallpaper through, and in using translucent white
        // and black for the secondary text and the raised surface.
        QTest::newRow("superman") << "superman" << QColor(Qt::transparent) << white(0.6)
                                  << white(0.15) << black(0.16) << argb(0xFF272727)
                                  << argb(0xFF0A0A0A) << argb(0xFF1A1A1A) << argb(0xFFBDBDBD);
        QTest::newRow("blueradiance")
            << "blueradiance" << QColor(Qt::transparent) << white(0.6) << white(0.15) << black(0.16)
            << argb(0xFF272727) << argb(0xFF0A0A0A) << argb(0xFF1A1A1A) << argb(0xFFBDBDBD);
        QTest::newRow("wmc") << "wmc" << QColor(Qt::transparent) << white(0.6) << white(0.15)
                             << black(0.16) << argb(0xFF272727) << argb(0xFF0A0A0A)
                             << argb(0xFF1A1A1A) << argb(0xFFBDBDBD);
        // The only row with opaque light surfaces, and so the one where a colour that ignores the
        // theme stands out most.
        QTest::newRow("light") << "light" << QColor(Qt::white) << argb(0xFF666666)
                               << argb(0xFFE0E0E0) << argb(0xFFFAFAFA) << argb(0xFFEEEEEE)
                               << argb(0xFFECECEC) << argb(0xFFF5F5F5) << argb(0xFF757575);
        QTest::newRow("dark") << "dark" << argb(0xFF151515) << argb(0xFF999999) << white(0.15)
                              << argb(0xFF2B2B2B) << argb(0xFF272727) << argb(0xFF0A0A0A)
                              << argb(0xFF1A1A1A) << argb(0xFFBDBDBD);
        QTest::newRow("outside the catalogue")
            << "sepia" << argb(0xFF151515) << argb(0xFF999999) << white(0.15) << argb(0xFF2B2B2B)
            << argb(0xFF272727) << argb(0xFF0A0A0A) << argb(0xFF1A1A1A) << argb(0xFFBDBDBD);
    }
    void namedColours() {
        QFETCH(QString, theme);
        QFETCH(QColor, darkBackground);
        QFETCH(QColor, darkTextSecondary);
        QFETCH(QColor, darkDivider);
        QFETCH(QColor, darkElevatedSurface);
        QFETCH(QColor, dropdownMenuFill);
        QFETCH(QColor, darkGradientBottom);
        QFETCH(QColor, contentSurface);
        QFETCH(QColor, contentTextMuted);
        // The colour functions take no theme argument, so this call decides what all the reads
        // below return.
        AppThemeFlags::instance().setForTheme(theme);
        QCOMPARE(AppTheme::darkBackground().rgba(), darkBackground.rgba());
        QCOMPARE(AppTheme::darkTextSecondary().rgba(), darkTextSecondary.rgba());
        QCOMPARE(AppTheme::darkDivider().rgba(), darkDivider.rgba());
        QCOMPARE(AppTheme::darkElevatedSurface().rgba(), darkElevatedSurface.rgba());
        QCOMPARE(AppTheme::dropdownMenuFill().rgba(), dropdownMenuFill.rgba());
        QCOMPARE(AppTheme::darkGradientBottom().rgba(), darkGradientBottom.rgba());
        QCOMPARE(AppTheme::contentSurface(false).rgba(), contentSurface.rgba());
        QCOMPARE(AppTheme::contentTextMuted(false).rgba(), contentTextMuted.rgba());
        // Inside a dark-content scope the content colours are dark in every theme.
        QCOMPARE(AppTheme::contentSurface(true).rgba(), 0xFF1A1A1Au);
        QCOMPARE(AppTheme::contentTextMuted(true).rgba(), 0xFFBDBDBDu);
        QCOMPARE(AppTheme::contentTextSecondary(true).rgba(), 0xFF999999u);
        // Outside a dark-content scope this is the theme's ordinary secondary text, so the row's
        // existing column serves as the expected value.
        QCOMPARE(AppTheme::contentTextSecondary(false).rgba(), darkTextSecondary.rgba());
    }

    void accents_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint32>("color");
        QTest::newRow("pink") << "pink" << 0xFFF200A1u;
        // An unknown name must still give a usable accent: "gold" falls back to this green.
        QTest::newRow("outside the catalogue") << "gold" << 0xFF52B54Bu;
    }
    void accents() {
        QFETCH(QString, name);
        QFETCH(quint32, color);
        QCOMPARE(AppTheme::accentColorFromName(name).rgba(), color);
    }

    // The builders' edge cases.
    void builders_data() {
        // Names the branch that builders() takes to make the theme, not a theme stored in the
        // settings.
        QTest::addColumn<QString>("builder");  // dark, light, redblue, frosted
        QTest::addColumn<bool>("tv");
        QTest::addColumn<QColor>("textSecondary");
        QTest::addColumn<QColor>("textTertiary");
        QTest::addColumn<QColor>("scaffold");
        QTest::addColumn<QColor>("surface");
        // A QSizeF serves here as a pair of horizontal and vertical padding: (24, 12) means 24 at
        // the sides and 12 above and below.
        QTest::addColumn<QSizeF>("elevatedPadding");
        QTest::addColumn<bool>("inputFilled");
        QTest::addColumn<QSizeF>("inputPadding");
        QTest::newRow("dark") << "dark" << false << argb(0xFF999999) << argb(0xFF666666)
                              << argb(0xFF151515) << argb(0xFF1A1A1A) << QSizeF(24, 12) << true
                              << QSizeF(16, 14);
        // Differs from the dark row in three columns: both text colours become translucent white,
        // and the scaffold lets the wallpaper show.
        QTest::newRow("dark, red-blue wallpaper, transparent scaffold")
            << "redblue" << false << white(0.6) << white(0.45) << QColor(Qt::transparent)
            << argb(0xFF1A1A1A) << QSizeF(24, 12) << true << QSizeF(16, 14);
        QTest::newRow("light") << "light" << false << argb(0xFF666666) << argb(0xFF999999)
                               << QColor(Qt::white) << argb(0xFFF5F5F5) << QSizeF(24, 12) << true
                               << QSizeF(16, 14);
        QTest::newRow("frosted") << "frosted" << false << argb(0x99000000) << black(0.38)
                                 << QColor(Qt::transparent) << argb(0x80FFFFFF) << QSizeF(24, 12)
                                 << true << QSizeF(16, 14);
        // On a TV the paddings grow, buttons from 24 by 12 to 36 by 20 and inputs from 16 by 14 to
        // 24 by 22, and the input loses its fill.
        QTest::newRow("dark, TV") << "dark" << true << argb(0xFF999999) << argb(0xFF666666)
                                  << argb(0xFF151515) << argb(0xFF1A1A1A) << QSizeF(36, 20) << false
                                  << QSizeF(24, 22);
        // The frosted input keeps its fill on a TV, unlike the dark one above.
        QTest::newRow("frosted, TV")
            << "frosted" << true << argb(0x99000000) << black(0.38) << QColor(Qt::transparent)
            << argb(0x80FFFFFF) << QSizeF(36, 20) << true << QSizeF(24, 22);
    }
    void builders() {
        QFETCH(QString, builder);
        QFETCH(bool, tv);
        QFETCH(QColor, textSecondary);
        QFETCH(QColor, textTertiary);
        QFETCH(QColor, scaffold);
        QFETCH(QColor, surface);
        QFETCH(QSizeF, elevatedPadding);
        QFETCH(bool, inputFilled);
        QFETCH(QSizeF, inputPadding);
        ThemeData t;
        if (builder == QLatin1String("frosted")) {
            t = AppTheme::buildAppleTVTheme(kAccent, tv);
        } else if (builder == QLatin1String("redblue")) {
            // The flags have to be set before the build, since the secondary text colour depends
            // on the active theme. The other rows build with the flags as init() left them.
            AppThemeFlags::instance().setForTheme(QStringLiteral("superman"));
            t = AppTheme::buildTheme(kAccent, true, tv, true);
        } else {
            // Every name other than "dark" that gets here builds the light theme.
            t = AppTheme::buildTheme(kAccent, builder == QLatin1String("dark"), tv);
        }
        QCOMPARE(t.textSecondary.rgba(), textSecondary.rgba());
        QCOMPARE(t.textTertiary.rgba(), textTertiary.rgba());
        QCOMPARE(t.scaffoldBackground.rgba(), scaffold.rgba());
        QCOMPARE(t.surface.rgba(), surface.rgba());
        QCOMPARE(QSizeF(t.elevatedButton.paddingH, t.elevatedButton.paddingV), elevatedPadding);
        QCOMPARE(t.input.filled, inputFilled);
        QCOMPARE(QSizeF(t.input.paddingH, t.input.paddingV), inputPadding);
        // Common to both builders.
        QCOMPARE(t.primary, kAccent);
        QCOMPARE(t.secondary, kAccent);
        QCOMPARE(t.fontFamilies, (QStringList{"MiSans", "sans-serif"}));
        QCOMPARE(t.tooltipWaitMs, 500);
        // Alpha and colour are checked apart, because rgb() reports every colour as opaque: the
        // overlay is the accent at an alpha of 48 out of 255.
        QCOMPARE(t.checkbox.overlaySelected.alpha(), 48);
        QCOMPARE(t.checkbox.overlaySelected.rgb(), kAccent.rgb());
        QCOMPARE(t.checkbox.overlayUnselected.alpha(), 0);
        // The text roles fall into three levels: titles take the primary colour, body text the
        // secondary and small labels the tertiary.
        QCOMPARE(t.textColor(QStringLiteral("titleLarge")), t.textPrimary);
        QCOMPARE(t.textWeight(QStringLiteral("titleLarge")), 600);
        QCOMPARE(t.textWeight(QStringLiteral("titleMedium")), 500);
        QCOMPARE(t.textColor(QStringLiteral("bodyMedium")), t.textSecondary);
        QCOMPARE(t.textColor(QStringLiteral("labelSmall")), t.textTertiary);
        QCOMPARE(t.iconSize, tv ? 36.0 : 24.0);
    }

    void theLightBuildersRoles() {
        // The arguments after the accent are dark and TV, both off here.
        const ThemeData t = AppTheme::buildTheme(kAccent, false, false);
        QCOMPARE(t.textPrimary.rgba(), 0xFF212121u);
        QCOMPARE(t.checkbox.fillUnselected.rgba(), 0xFFBDBDBDu);
        QCOMPARE(t.divider.rgba(), 0xFFE0E0E0u);
        QCOMPARE(t.onPrimary, QColor(Qt::white));
        QCOMPARE(t.error.rgba(), 0xFFB00020u);
    }

    void theFrostedBuildersPanels() {
        const ThemeData t = AppTheme::buildAppleTVTheme(kAccent, false);
        // The same translucent black that the named divider has under "appletv".
        QCOMPARE(t.divider.rgba(), 0x26000000u);
        QCOMPARE(t.dialog.background.rgba(), 0xFFEFF0EFu);
        QCOMPARE(t.dialog.radius, 8.0);
        QCOMPARE(t.bottomSheet.radius, 16.0);
        // A bottom sheet rests on the window's lower edge, so only its upper corners are rounded.
        QCOMPARE(t.bottomSheet.bottomRadius, 0.0);
        QCOMPARE(t.elevatedButton.backgroundActive.rgba(), 0xFF2C2C2Cu);
        QCOMPARE(t.elevatedButton.foregroundActive, QColor(Qt::white));
        // Alpha 0xE6 is 230 of 255, so the bar is about 90 percent opaque.
        QCOMPARE(t.snackBar.background.rgba(), 0xE62C2C2Cu);
        QVERIFY(t.snackBar.floating);
        // Both sides come from withOpacity() with the same accent, so a direct comparison holds
        // without rounding to 8 bits.
        QCOMPARE(t.listTile.selectedFill, withOpacity(kAccent, 0.15));
        QCOMPARE(t.switchTrack.trackSelected, withOpacity(kAccent, 0.5));
    }

    void theCursorRule() {
        QCOMPARE(AppTheme::cursorFor(false), Qt::ForbiddenCursor);
        QCOMPARE(AppTheme::cursorFor(true), Qt::PointingHandCursor);
    }

    // Inside a DarkContentScope under "light" the muted text is the dark
    // value, while the theme's own secondary text stays light.
    void theDarkContentScopeReachesDescendants() {
        AppThemeFlags::instance().setForTheme(QStringLiteral("light"));
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        // A local file is loaded synchronously, so create() can follow at once.
        QQmlComponent component(&engine,
                                QUrl::fromLocalFile(QStringLiteral(ZIRV_QML_DIR "/DarkScope.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        // Lets work queued during creation finish before the first values are read.
        QCoreApplication::processEvents();
        // Under "light" the muted text is 0xFF757575 outside the scope and the dark 0xFFBDBDBD
        // inside. The secondary text read deeper down must change as well, from 0xFF666666 to
        // 0xFF999999.
        QCOMPARE(root->property("insideMuted").value<QColor>().rgba(), 0xFFBDBDBDu);
        QCOMPARE(root->property("deepInsideSecondary").value<QColor>().rgba(), 0xFF999999u);
        QCOMPARE(root->property("outsideMuted").value<QColor>().rgba(), 0xFF757575u);
        QCOMPARE(root->property("insideFlag").toBool(), true);
        QCOMPARE(AppTheme::darkTextSecondary().rgba(), 0xFF666666u);

        // Lifting the marker reaches every reader below it.
        root->setProperty("scopeOn", false);
        // Read without a turn of the event loop: the change must reach the bindings during
        // setProperty() itself.
        QCOMPARE(root->property("insideMuted").value<QColor>().rgba(), 0xFF757575u);
        QCOMPARE(root->property("deepInsideSecondary").value<QColor>().rgba(), 0xFF666666u);
        QCOMPARE(root->property("insideFlag").toBool(), false);
        // And a theme change reaches them as well.
        AppThemeFlags::instance().setForTheme(QStringLiteral("appletv"));
        // The scope is still lifted, so the reader gets the frosted theme's own muted colour;
        // inside a scope it would have stayed at 0xFFBDBDBD.
        QCOMPARE(root->property("insideMuted").value<QColor>().rgba(), 0x99000000u);
    }

    // The backgrounds' first and last colour stops, as drawn.
    void backgrounds_data() {
        QTest::addColumn<QString>("kind");
        // The two sample points lie at opposite ends of the gradient's direction, on the image's
        // outermost pixels.
        QTest::addColumn<QPoint>("first");
        QTest::addColumn<QPoint>("last");
        QTest::addColumn<quint32>("firstColor");
        QTest::addColumn<quint32>("lastColor");
        // The image is 400 pixels on each side, so 399 is the last row or column. The sky and deep
        // blue run from top to bottom, the red-blue from left to right.
        QTest::newRow("sky") << "skyGradient" << QPoint(50, 0) << QPoint(50, 399) << 0xFFC5D8E2u
                             << 0xFFC2D2DAu;
        QTest::newRow("red-blue") << "redBlueGradient" << QPoint(0, 50) << QPoint(399, 50)
                                  << 0xFF780206u << 0xFF061161u;
        QTest::newRow("deep blue")
            << "deepBlueGradient" << QPoint(50, 0) << QPoint(50, 399) << 0xFF071942u << 0xFF09357Bu;
    }
    void backgrounds() {
        QFETCH(QString, kind);
        QFETCH(QPoint, first);
        QFETCH(QPoint, last);
        QFETCH(quint32, firstColor);
        QFETCH(quint32, lastColor);
        const QImage image = ThemeBackground::render(kind, QSize(400, 400));
        // A pixel's centre lies slightly inside the colour stop and channels are rounded, so each
        // may be off by 2: for red 0x78, which is 120, the range is 118 to 122. Alpha has no such
        // leeway.
        auto near = [](QRgb a, QRgb b) {
            return qAbs(qRed(a) - qRed(b)) <= 2 && qAbs(qGreen(a) - qGreen(b)) <= 2 &&
                   qAbs(qBlue(a) - qBlue(b)) <= 2 && qAlpha(a) == qAlpha(b);
        };
        QVERIFY2(near(image.pixel(first), firstColor),
                 qPrintable(QString::number(image.pixel(first), 16)));
        QVERIFY2(near(image.pixel(last), lastColor),
                 qPrintable(QString::number(image.pixel(last), 16)));
        // The plain dark theme has no drawn background, and rendering that kind must give a fully
        // transparent pixel, not black.
        QCOMPARE(AppTheme::backgroundFor(QStringLiteral("dark")), AppTheme::Background::none);
        QCOMPARE(ThemeBackground::render(QStringLiteral("none"), QSize(10, 10)).pixel(5, 5), 0u);
    }

    // The picture wallpaper is among the resources: a real picture, covering
    // the window from the top centre.
    void thePictureWallpaper() {
        const QImage picture(QStringLiteral(":/assets/images/blueradiance.jpg"));
        // A null image means that the resource is absent or could not be decoded, and the size and
        // colour checks below need a loaded picture.
        QVERIFY(!picture.isNull());
        QVERIFY(picture.width() >= 1920 && picture.height() >= 1080);
        // Blue, bright at the top, dark at the bottom.
        const QColor top = picture.pixelColor(picture.width() / 2, 10);
        // Sampled 10 pixels in from the edge, in the same middle column as the top colour, so that
        // only the height differs.
        const QColor bottom = picture.pixelColor(picture.width() / 2, picture.height() - 10);
        QVERIFY(top.blue() > top.red() && top.lightness() > bottom.lightness());
        // A tall, narrow target. If the picture were merely fitted inside it, bands without colour
        // could remain; opaque pixels in two opposite corners show that it covers the whole area.
        const QImage covered = ThemeBackground::render(QStringLiteral("picture"), QSize(400, 800));
        QVERIFY(qAlpha(covered.pixel(0, 0)) == 255 && qAlpha(covered.pixel(399, 799)) == 255);
    }
};

ZIRV_TEST_GUI_MAIN(TestAppTheme)
#include "tst_app_theme.moc"
