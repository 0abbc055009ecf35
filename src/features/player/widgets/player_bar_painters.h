/*
 * Three QML items that keep what they draw in their own properties and repaint when one of these
 * changes. Fractions and flags go through setters that store, emit changed and call update();
 * colours, sizes and the triangle's direction are written straight into their fields and reach
 * update() through styleChanged. On the two bars paint then raises the count behind paintCount and
 * emits painted, so that count follows real drawing and not requests for it.
 */
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QQuickPaintedItem>

// The seek bar's drawing: track, buffered part, played part, the marker line
// and the thumb. It repaints only when a fraction or a flag changes.
class SeekBarPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY changed)
    Q_PROPERTY(double buffered READ buffered WRITE setBuffered NOTIFY changed)
    Q_PROPERTY(double marker READ marker WRITE setMarker NOTIFY changed)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY changed)
    Q_PROPERTY(bool localPlayback READ localPlayback WRITE setLocalPlayback NOTIFY changed)
    Q_PROPERTY(double trackHeight MEMBER _trackHeight NOTIFY styleChanged)
    Q_PROPERTY(double thumbRadius MEMBER _thumbRadius NOTIFY styleChanged)
    Q_PROPERTY(QColor playedColor MEMBER _played NOTIFY styleChanged)
    Q_PROPERTY(QColor trackColor MEMBER _track NOTIFY styleChanged)
    Q_PROPERTY(QColor bufferedColor MEMBER _bufferedColor NOTIFY styleChanged)
    Q_PROPERTY(QColor markerColor MEMBER _marker NOTIFY styleChanged)
    Q_PROPERTY(QColor activeColor MEMBER _activeColor NOTIFY styleChanged)
    // How often it has been drawn.
    Q_PROPERTY(int paintCount READ paintCount NOTIFY painted)
public:
    explicit SeekBarPainter(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

    double progress() const { return _progress; }
    double buffered() const { return _buffered; }
    double marker() const { return _markerAt; }
    bool active() const { return _active; }
    bool localPlayback() const { return _local; }
    // Out-of-range values are kept: after setProgress(1.2) the getter returns 1.2 while the bar is
    // drawn full.
    void setProgress(double value) { change(_progress, value); }
    void setBuffered(double value) { change(_buffered, value); }
    void setMarker(double value) { change(_markerAt, value); }
    void setActive(bool value) { change(_active, value); }
    void setLocalPlayback(bool value) { change(_local, value); }
    int paintCount() const { return _paints; }

    // Where the thumb sits and how big it is on a canvas `width` x `height`.
    static QPointF thumbCentre(double progress, double width, double height);
    static double thumbRadiusFor(double radius, bool active);
    // Orange while active on a network stream, else the played colour.
    static bool thumbIsActiveColour(bool active, bool local);

Q_SIGNALS:
    // Shared by five properties, so a write to one makes QML read the bindings on the others again
    // too.
    void changed();
    void styleChanged();
    // Emitted by paint itself. A handler that changes a drawn property here schedules another
    // repaint and can keep the item painting without end.
    void painted();

private:
    // T is deduced from both arguments, so field and value must have the same type. The field is
    // stored before the signal, which lets handlers read the new value.
    template <typename T>
    void change(T& field, T value) {
        // Writing the current value again costs neither a signal nor a repaint, which also stops a
        // two-way binding from echoing.
        if (field == value)
            return;
        field = value;
        Q_EMIT changed();
        update();
    }
    double _progress = 0;
    double _buffered = 0;
    // -1 means no marker, since paint draws one just for 0..1; 0 itself is a real place at the
    // left edge.
    double _markerAt = -1;
    bool _active = false;
    bool _local = false;
    double _trackHeight = 3;
    double _thumbRadius = 6;
    QColor _played = Qt::white;
    // Invalid, with RGB 0, 0, 0, until the view sets it, as are the three colours below.
    QColor _track;
    QColor _bufferedColor;
    QColor _marker;
    QColor _activeColor;
    int _paints = 0;
};

// The volume slider's drawing: track, fill, marker line and thumb.
class VolumeSliderPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double fraction READ fraction WRITE setFraction NOTIFY changed)
    Q_PROPERTY(double marker READ marker WRITE setMarker NOTIFY changed)
    Q_PROPERTY(bool dragging READ dragging WRITE setDragging NOTIFY changed)
    Q_PROPERTY(QColor fillColor MEMBER _fill NOTIFY styleChanged)
    Q_PROPERTY(QColor trackColor MEMBER _track NOTIFY styleChanged)
    Q_PROPERTY(QColor markerColor MEMBER _marker NOTIFY styleChanged)
    Q_PROPERTY(QColor activeColor MEMBER _activeColor NOTIFY styleChanged)
    Q_PROPERTY(int paintCount READ paintCount NOTIFY painted)
public:
    explicit VolumeSliderPainter(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

    double fraction() const { return _fraction; }
    double marker() const { return _markerAt; }
    bool dragging() const { return _dragging; }
    // The three setters keep one order: return on an equal value, store, emit changed, update().
    void setFraction(double value);
    void setMarker(double value);
    void setDragging(bool value);
    int paintCount() const { return _paints; }

Q_SIGNALS:
    void changed();
    void styleChanged();
    void painted();

private:
    double _fraction = 0;
    double _markerAt = -1;
    // Drives both looks of the thumb: radius 6.6 in place of 6, and the active colour in place of
    // the fill colour.
    bool _dragging = false;
    QColor _fill = Qt::white;
    QColor _track;
    QColor _marker;
    QColor _activeColor;
    int _paints = 0;
};

// A tooltip's small triangle, pointing down (under the box) or up (above it).
class TooltipTriangle : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color MEMBER _color NOTIFY styleChanged)
    Q_PROPERTY(bool pointsUp MEMBER _up NOTIFY styleChanged)
public:
    explicit TooltipTriangle(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void styleChanged();

private:
    QColor _color;
    bool _up = false;
};
