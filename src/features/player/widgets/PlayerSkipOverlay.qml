import QtQuick
import Zirv.Player
import Zirv.Ui

// "Skip Intro" or "Skip Credits" at the lower right: fades in and out over
// 300 ms; while nothing is offered (the fade-out included) a press does
// nothing.
Item {
    id: root

    property bool introOffered: false
    property bool creditsOffered: false
    property bool mobile: ResponsiveUtils.isMobile(parent ? parent.width : 1280)
    readonly property string labelKey: PlayerControlRules.skipLabelKey(introOffered, creditsOffered)
    readonly property bool offered: labelKey !== ""
    property string _shownKey: "playbackSkipIntro"
    onLabelKeyChanged: if (labelKey !== "") _shownKey = labelKey

    signal skipIntroRequested()
    signal skipCreditsRequested()

    implicitWidth: pill.implicitWidth
    implicitHeight: pill.implicitHeight
    opacity: offered ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 300 } }

    function press() {
        if (root.introOffered)
            root.skipIntroRequested()
        else if (root.creditsOffered)
            root.skipCreditsRequested()
    }

    TvFocusableButton {
        id: pill
        objectName: "skipOverlayButton"
        borderRadius: 24
        minWidth: 0
        minHeight: 0
        enabled: root.offered
        onTap: root.press()

        Rectangle {
            implicitWidth: row.implicitWidth + 32
            implicitHeight: row.implicitHeight + 16
            width: implicitWidth
            height: implicitHeight
            radius: height / 2
            // Focused, the light highlight under it shows through.
            color: pill.focused ? "transparent" : PlayerControlRules.pill
            Row {
                id: row
                anchors.centerIn: parent
                spacing: 6
                Text {
                    objectName: "skipOverlayLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTrId(root._shownKey)
                    color: pill.focused ? PlayerControlRules.focusedContent : PlayerControlRules.white
                    font.family: Theme.font.family
                    font.pixelSize: root.mobile ? 13 : 14
                    font.weight: 500
                }
                PlayerIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "skipNext"
                    size: 20
                    color: PlayerControlRules.brand
                }
            }
            HoverHandler {
                enabled: !ResponsiveUtils.tvMode
                cursorShape: Qt.PointingHandCursor
            }
        }
    }
}
