// Paints the picture wallpaper of the "blueradiance" theme: a deep blue field
// lit from above by a bright bloom, soft rays fanning out of it and a drift
// of out-of-focus lights. The app ships what this draws, so the picture is
// the project's own; the same run always gives the same picture.
//
//     zirv_paint_wallpaper <output.jpg>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>

namespace {

// Positions and gradient sizes are fractions of these two, so they follow a change of size. The
// radii in paintLights() are plain pixels and do not.
constexpr int kWidth = 2560;
constexpr int kHeight = 1440;

// A small fixed-seed generator: the picture never changes between builds.
class Dice {
public:
    double next() {
        // Unsigned arithmetic wraps modulo 2^64 by definition, so the step needs no explicit
        // remainder.
        _state = _state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Keeps the upper 53 bits, as many as a double holds exactly, and divides by 2^53: the
        // result is at least 0 and below 1.
        return double(_state >> 11) / double(1ULL << 53);
    }
    // Scales one draw to the range: between(6, 46) with a draw of 0.5 gives 26.
    double between(double low, double high) { return low + (high - low) * next(); }

private:
    unsigned long long _state = 0x5EEDB1E5ULL;
};

// `alpha` is a fraction from 0 to 1, while the colour parts run from 0 to 255.
QColor rgba(int r, int g, int b, double alpha) {
    QColor c(r, g, b);
    c.setAlphaF(alpha);
    return c;
}

// Must come first: it fills every pixel with opaque colour, and a new QImage of this kind holds
// uninitialised memory.
void paintField(QPainter& p) {
    QLinearGradient field(0, 0, 0, kHeight);
    field.setColorAt(0.0, QColor(4, 20, 58));
    field.setColorAt(0.45, QColor(3, 12, 38));
    field.setColorAt(1.0, QColor(1, 5, 18));
    p.fillRect(QRect(0, 0, kWidth, kHeight), field);
}

void paintBloom(QPainter& p) {
    // The centre lies about 115 pixels above the top edge, so only the lower part of the glow
    // shows. With a radius of 1512 it fades out near y = 1397.
    const QPointF centre(kWidth * 0.5, -kHeight * 0.08);
    QRadialGradient bloom(centre, kHeight * 1.05);
    bloom.setColorAt(0.0, rgba(150, 215, 255, 0.95));
    bloom.setColorAt(0.12, rgba(70, 160, 255, 0.75));
    bloom.setColorAt(0.35, rgba(25, 90, 210, 0.45));
    bloom.setColorAt(0.7, rgba(10, 40, 120, 0.12));
    bloom.setColorAt(1.0, rgba(0, 0, 0, 0.0));
    // Screen mode can only lighten what is below, so black at zero alpha leaves the field as it
    // was.
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    p.fillRect(QRect(0, 0, kWidth, kHeight), bloom);
}

void paintRays(QPainter& p, Dice& dice) {
    const QPointF origin(kWidth * 0.5, -kHeight * 0.12);
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 28; ++i) {
        // Y grows downwards, so angles between 0 and pi point down into the picture. The margin of
        // 0.18 (about 10 degrees) keeps rays off the horizontal.
        const double angle = dice.between(0.18, M_PI - 0.18);
        // Applied to both sides of the angle, so a ray is twice this wide: 0.05 gives 0.1 radians.
        const double spread = dice.between(0.012, 0.05);
        const double length = kHeight * dice.between(0.9, 1.6);
        QPainterPath ray;
        ray.moveTo(origin);
        ray.lineTo(origin + QPointF(std::cos(angle - spread), std::sin(angle - spread)) * length);
        ray.lineTo(origin + QPointF(std::cos(angle + spread), std::sin(angle + spread)) * length);
        ray.closeSubpath();
        QRadialGradient fade(origin, length);
        // Each draw moves the shared generator on, so adding, removing or reordering one alters
        // the later rays and all the lights.
        const double strength = dice.between(0.05, 0.16);
        fade.setColorAt(0.0, rgba(160, 220, 255, strength));
        fade.setColorAt(0.6, rgba(60, 140, 255, strength * 0.4));
        fade.setColorAt(1.0, rgba(0, 0, 0, 0.0));
        p.setBrush(fade);
        p.drawPath(ray);
    }
}

void paintLights(QPainter& p, Dice& dice) {
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 70; ++i) {
        const QPointF at(dice.between(0, kWidth), dice.between(kHeight * 0.1, kHeight));
        const double radius = dice.between(6, 46);
        const double alpha = dice.between(0.04, 0.22);
        // The gradient ends exactly at the ellipse's edge, so a light fades out with no visible
        // rim.
        QRadialGradient light(at, radius);
        light.setColorAt(0.0, rgba(120, 200, 255, alpha));
        light.setColorAt(0.7, rgba(60, 140, 255, alpha * 0.5));
        light.setColorAt(1.0, rgba(0, 0, 0, 0.0));
        p.setBrush(light);
        p.drawEllipse(at, radius, radius);
    }
}

void paintHorizon(QPainter& p) {
    // A faint glowing band low in the picture, so the lower half is not empty.
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    // The band runs from about y = 1037 to 1296, brightest halfway. Outside it the gradient
    // repeats its transparent end colours, so filling the whole picture changes nothing there.
    QLinearGradient band(0, kHeight * 0.72, 0, kHeight * 0.9);
    band.setColorAt(0.0, rgba(0, 0, 0, 0.0));
    band.setColorAt(0.5, rgba(30, 110, 230, 0.18));
    band.setColorAt(1.0, rgba(0, 0, 0, 0.0));
    p.fillRect(QRect(0, 0, kWidth, kHeight), band);
}

}  // namespace

int main(int argc, char** argv) {
    // Must be set before the application object, which picks its platform plugin when constructed;
    // with this one no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: zirv_paint_wallpaper <output.jpg>\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(QFileInfo(output).path());

    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    Dice dice;
    {
        // The painter's block closes before the save, so painting on the image has ended by then.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        paintField(p);
        paintBloom(p);
        paintRays(p, dice);
        paintHorizon(p);
        paintLights(p, dice);
    }
    if (!image.save(output, "JPG", 90)) {
        std::fprintf(stderr, "zirv_paint_wallpaper: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
