import QtQuick
import Zirv.Detail

// The item's taglines on one line, joined by " · ", italic, medium weight,
// white at 70 %, cut with an ellipsis; nothing for an empty list.
Text {
    id: root

    property var taglines: []
    property real fontSize: 14

    visible: text !== ""
    text: DetailStyle.taglineText(taglines || [])
    color: DetailStyle.softText
    font.pixelSize: fontSize
    font.italic: true
    font.weight: Font.Medium
    elide: Text.ElideRight
    maximumLineCount: 1
}
