/*
 * Computes how far an arrow click scrolls a card row, where it ends and how tall the row is.
 */
#include "shared/widgets/horizontal_row_rules.h"

#include <algorithm>
#include <cmath>

double HorizontalRowRules::arrowStep(double scrollAmount, double viewportWidth) {
    const double unit = scrollAmount / 3;
    if (!(unit > 0))
        return scrollAmount;
    // With a scroll amount of 600 and a viewport of 1000, 904 / 200 floors to 4 units, a step of
    // 800.
    const double units = std::floor((viewportWidth - kArrowAllowance) / unit);
    return units > 0 ? units * unit : scrollAmount;
}

double HorizontalRowRules::arrowTarget(double offset, double step, bool towardsEnd,
                                       double maxOffset) {
    const double target = towardsEnd ? offset + step : offset - step;
    // The inner max keeps clamp's bounds in order when maxOffset is negative.
    return std::clamp(target, 0.0, std::max(0.0, maxOffset));
}

double HorizontalRowRules::rowHeight(double height, bool tvMode, bool tvExtraHeight) {
    if (tvMode && tvExtraHeight)
        return height + std::ceil(height * 0.2);
    return height;
}

#include "moc_horizontal_row_rules.cpp"
