/*
 * Maps each page route to its two durations, its opacity and the name of its motion. The window's
 * width matters to one route alone, so the invokables without a width argument can pass a fixed
 * one.
 */
#include "shared/ui/page_transitions.h"

#include "shared/ui/responsive_utils.h"

PageTransitions::PageTransitions(QObject* parent) : QObject(parent) {}

PageTransitions::Spec PageTransitions::spec(Route route, double windowWidth) {
    switch (route) {
        case SharedAxis:
            return {300, 300, true, QStringLiteral("sharedAxis")};
        case FadeThrough:
            return {300, 300, true, QStringLiteral("fadeThrough")};
        case Player:
            return {350, 300, false, QStringLiteral("fadeZoom")};
        case EnterPlayer:
            return {280, 280, false,
                    ResponsiveUtils::isMobile(windowWidth) ? QStringLiteral("slide")
                                                           : QStringLiteral("fadeZoom")};
    }
    // A value that matches no case gets Spec's defaults: 300, 300, opaque and a null motion.
    return {};
}

#include "moc_page_transitions.cpp"
