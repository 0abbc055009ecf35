import QtQuick
import Zirv.Player

// Under the loading and error layers: black while nothing better shows.
Rectangle {
    color: PlayerOverlayLook.picture
}
