import QtQuick
import Zirv.Detail

// An episodes page filling the view.
EpisodesPage {
    objectName: "pageUnderTest"
}
