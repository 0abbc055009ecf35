// Paints the app's logo: a green tile with rounded corners (transparent
// outside them, so views show it rounded without a mask) holding a white
// ring around a rounded play mark. The app ships what this draws, so the
// picture is the project's own; the same run always gives the same picture.
//
//     zirv_paint_logo <output.png>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

namespace {

// Three times the largest size a view draws it at (88 logical pixels).
constexpr int kSize = 264;
// The corners of an 88-pixel logo are 20 pixels round.
constexpr double kRadius = kSize * 20.0 / 88.0;

void paintTile(QPainter& p) {
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0, 0, kSize, kSize), kRadius, kRadius);
    QLinearGradient fill(0, 0, kSize, kSize);
    fill.setColorAt(0, QColor(0x6c, 0xd0, 0x63));
    fill.setColorAt(0.55, QColor(0x52, 0xb5, 0x4b));
    fill.setColorAt(1, QColor(0x2b, 0x7d, 0x32));
    p.fillPath(tile, fill);

    // A soft light in the upper left corner.
    QRadialGradient light(QPointF(kSize * 0.28, kSize * 0.2), kSize * 0.75);
    light.setColorAt(0, QColor(255, 255, 255, 70));
    light.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(tile, light);
}

void paintMark(QPainter& p) {
    const QPointF centre(kSize / 2.0, kSize / 2.0);
    QPen ring(QColor(255, 255, 255, 235));
    ring.setWidthF(kSize * 0.055);
    p.setPen(ring);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, kSize * 0.33, kSize * 0.33);

    // The play mark, its corners rounded by a thick round-joined outline.
    const double h = kSize * 0.3;
    QPainterPath play;
    play.moveTo(centre.x() - h * 0.36, centre.y() - h * 0.5);
    play.lineTo(centre.x() + h * 0.52, centre.y());
    play.lineTo(centre.x() - h * 0.36, centre.y() + h * 0.5);
    play.closeSubpath();
    QPen edge(Qt::white);
    edge.setWidthF(kSize * 0.04);
    edge.setJoinStyle(Qt::RoundJoin);
    p.setPen(edge);
    p.setBrush(Qt::white);
    p.drawPath(play);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: zirv_paint_logo <output.png>\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(QFileInfo(output).path());

    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        paintTile(p);
        paintMark(p);
    }
    if (!image.save(output, "PNG")) {
        std::fprintf(stderr, "zirv_paint_logo: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
