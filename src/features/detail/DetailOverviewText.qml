import QtQuick
import Zirv.Ui
import Zirv.Detail

// An overview under the three-line rule, in the given text style: expanded,
// the whole text, a space and the show-less link; collapsed, the text when it
// fits in three lines (nothing reacts to a tap), else the text up to
// OverviewLayout's cut, "…" and the show-more link. The links are in the
// accent colour; the expanded and the cut text are one tappable area.
Item {
    id: root

    property string text
    property bool expanded: false
    property color textColor: DetailStyle.overviewText
    property real fontSize: 11
    property int fontWeight: Font.Medium
    property real lineHeight: 1.6
    property int maxLines: 3
    readonly property bool tappable: expanded || !layout.fits
    readonly property alias layout: layout
    readonly property alias content: content

    signal toggle()

    implicitHeight: content.implicitHeight

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                   .replace(/\n/g, "<br>")
    }
    function link(text) {
        return "<font color=\"" + Theme.accentColor + "\">" + escaped(text) + "</font>"
    }

    OverviewLayout {
        id: layout
        text: root.text
        font: content.font
        width: root.width
        moreText: qsTrId("detailExpand")
        maxLines: root.maxLines
    }

    Text {
        id: content
        objectName: "overviewContent"
        width: root.width
        color: root.textColor
        font.pixelSize: root.fontSize
        font.weight: root.fontWeight
        lineHeight: root.lineHeight
        lineHeightMode: Text.ProportionalHeight
        wrapMode: Text.Wrap
        textFormat: root.tappable ? Text.StyledText : Text.PlainText
        maximumLineCount: root.expanded ? undefined : root.maxLines
        elide: root.tappable ? Text.ElideNone : Text.ElideRight
        clip: !root.expanded && root.tappable
        text: root.expanded
              ? root.escaped(root.text) + " " + root.link(qsTrId("detailCollapse"))
              : layout.fits
                ? root.text
                : root.escaped(root.text.substring(0, layout.cutPosition)) + "…"
                  + root.link(qsTrId("detailExpand"))
    }

    MouseArea {
        objectName: "overviewTapArea"
        anchors.fill: content
        enabled: root.tappable
        visible: enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: root.toggle()
    }
}
