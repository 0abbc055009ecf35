#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

// The arithmetic of a horizontal card row.
struct HorizontalRowRules {
    // Twice the 48 px side padding of a row on wide windows.
    static constexpr double kArrowAllowance = 96;
    static constexpr int kArrowDurationMs = 450;

    // One arrow click: the whole number of units (a third of the scroll
    // amount) that fit into the viewport less 96 px, or the scroll amount
    // when not one does.
    static double arrowStep(double scrollAmount, double viewportWidth);
    // Where a click goes, clamped to the row.
    static double arrowTarget(double offset, double step, bool towardsEnd, double maxOffset);
    // The row's height; in TV mode with the extra-height flag 20 % more,
    // rounded up.
    static double rowHeight(double height, bool tvMode, bool tvExtraHeight);
};

class HorizontalRowRulesQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(HorizontalRowRules)
    QML_SINGLETON
    Q_PROPERTY(int arrowDurationMs READ arrowDurationMs CONSTANT)
public:
    using QObject::QObject;

    int arrowDurationMs() const { return HorizontalRowRules::kArrowDurationMs; }
    Q_INVOKABLE double arrowStep(double scrollAmount, double viewportWidth) const {
        return HorizontalRowRules::arrowStep(scrollAmount, viewportWidth);
    }
    Q_INVOKABLE double arrowTarget(double offset, double step, bool towardsEnd,
                                   double maxOffset) const {
        return HorizontalRowRules::arrowTarget(offset, step, towardsEnd, maxOffset);
    }
    Q_INVOKABLE double rowHeight(double height, bool tvMode, bool tvExtraHeight) const {
        return HorizontalRowRules::rowHeight(height, tvMode, tvExtraHeight);
    }
};
