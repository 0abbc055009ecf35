import QtQuick

// A 16:9 box with 12 px to its right.
CardShimmer {
    cardHeight: cardWidth * 9 / 16
}
