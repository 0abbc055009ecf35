import QtQuick
import Zirv.Player

// The buffering indicator over the picture: the loading box with its text.
PlayerLoadingOverlay {
    objectName: "playerBufferingIndicator"
    showBufferingText: true
}
