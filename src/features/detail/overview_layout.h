#pragma once

#include <QtQml/qqmlregistration.h>
#include <QFont>
#include <QObject>
#include <QString>

// The three-line rule of an item's overview (or the n-line rule of another text). Laid out in the
// view's font at the available width, an overview of at most three lines is shown whole; a longer
// one is cut where the third line must end so that "…" and the show-more link, laid out after it,
// end 8 px before the right edge: the character position at x = width - (width of "…" and the link)
// - 8, kept within 0 .. width, in the middle of the third line. The view shows the overview up to
// `cutPosition`, then "…" and the link.
class OverviewLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY changed)
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY changed)
    // The link's text ("Show more").
    Q_PROPERTY(QString moreText READ moreText WRITE setMoreText NOTIFY changed)
    // The lines shown before the cut (3 for an item, 4 for a person's biography).
    Q_PROPERTY(int maxLines READ maxLines WRITE setMaxLines NOTIFY changed)
    Q_PROPERTY(bool fits READ fits NOTIFY changed)
    // -1 while the overview fits.
    Q_PROPERTY(int cutPosition READ cutPosition NOTIFY changed)
public:
    static constexpr int kMaxLines = 3;
    static constexpr double kLinkGap = 8;
    static const QString& ellipsis();

    struct Cut {
        bool fits = true;
        int position = -1;
        bool operator==(const Cut&) const = default;
    };
    static Cut cutFor(const QString& text, const QFont& font, double width, const QString& moreText,
                      int maxLines = kMaxLines);
    // The lines of the text at the width (QML Text's wrapping).
    static int lineCount(const QString& text, const QFont& font, double width);

    explicit OverviewLayout(QObject* parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString& text);
    QFont font() const { return _font; }
    void setFont(const QFont& font);
    double width() const { return _width; }
    void setWidth(double width);
    QString moreText() const { return _moreText; }
    void setMoreText(const QString& text);
    int maxLines() const { return _maxLines; }
    void setMaxLines(int lines);
    bool fits() const { return _cut.fits; }
    int cutPosition() const { return _cut.position; }

Q_SIGNALS:
    void changed();

private:
    void refresh();

    QString _text;
    QFont _font;
    double _width = 0;
    QString _moreText;
    int _maxLines = kMaxLines;
    Cut _cut;
};
