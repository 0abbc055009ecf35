import QtQuick

// A box of the given aspect ratio (width / height) with 12 px to its right.
CardShimmer {
    property real aspectRatio: 2 / 3
    cardHeight: cardWidth / aspectRatio
}
