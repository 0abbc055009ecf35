import QtQuick
import Zirv.Detail

// A detail page filling the view.
DetailPage {
    objectName: "pageUnderTest"
}
