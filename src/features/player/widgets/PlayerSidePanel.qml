import QtQuick
import Zirv.Ui
import Zirv.Player

// The side sheet that slides in from the right (playback information and
// the playlist): header with icon, title and close, the content below. A
// tap anywhere on the layer that no control inside takes closes it, also
// one on an empty part of the panel.
Item {
    id: root

    property var host: null
    property string title
    property string icon
    property Component content
    property real panelWidth: 360
    property real scale_: 1
    readonly property bool shown: state === "open"
    readonly property var colours: PanelStyle.panelColours(Theme.themeName)
    signal opened()
    signal closed()

    function open() {
        if (root.state === "open")
            return
        root.state = "open"
        root.opened()
    }
    function close() {
        if (root.state !== "open")
            return
        root.state = ""
        root.closed()
    }

    visible: panel.x < root.width
    // The close button takes the TV focus whenever the panel comes in (it is
    // made once and opened many times); it shows from the slide's first step.
    onVisibleChanged: {
        if (visible && shown && ResponsiveUtils.tvMode)
            closeButton.focusPoint.forceActiveFocus()
    }
    state: ""
    states: State {
        name: "open"
        PropertyChanges { target: panel; x: root.width - panel.width }
    }
    transitions: Transition {
        NumberAnimation { target: panel; property: "x"; duration: 250; easing.type: Easing.OutCubic }
    }

    // The free area and the panel's empty parts: one tap target.
    MouseArea {
        objectName: "sidePanelBarrier"
        anchors.fill: parent
        enabled: root.shown
        cursorShape: Qt.PointingHandCursor
        onClicked: root.close()
    }

    Rectangle {
        id: panel
        objectName: "playerSidePanel"
        x: root.width
        width: root.panelWidth
        height: root.height
        color: root.colours.surface || Theme.darkElevatedSurface
        border.width: 1
        border.color: root.colours.border || Theme.darkDivider
        radius: 8

        // Square right corners under the rounded rectangle.
        Rectangle {
            id: topLeftRadiusHack
            anchors.right: parent.right
            width: 8
            height: parent.height
            color: parent.color
        }

        SoftShadow {
            anchors.fill: parent
            z: -1
            color: root.colours.shadow || "transparent"
            blur: 32
            offsetY: 12
        }

        // Taps on the panel's empty parts close it (the barrier underneath).
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.close()
        }

        // The arrows move among the header's close and the content's
        // controls and stop at the panel's edges (TV mode only).
        TvFocusGroup {
            anchors.fill: parent
            heldArrows: Qt.Horizontal | Qt.Vertical

            Item {
                id: header
                width: parent.width
                height: headerRow.implicitHeight + (20 + 12) * root.scale_

                Row {
                    id: headerRow
                    x: 24 * root.scale_
                    y: 20 * root.scale_
                    width: parent.width - (24 + 16) * root.scale_
                    spacing: 10 * root.scale_

                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: root.icon
                        size: 20 * root.scale_
                        color: Theme.darkTextSecondary
                    }
                    Text {
                        objectName: "sidePanelTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 20 * root.scale_ - closeButton.width - 2 * parent.spacing
                        text: root.title
                        elide: Text.ElideRight
                        font.pixelSize: 18 * root.scale_
                        font.weight: Font.DemiBold
                        color: root.colours.sectionTitle || Theme.darkTextSecondary
                    }
                    TvFocusableButton {
                        id: closeButton
                        objectName: "sidePanelClose"
                        anchors.verticalCenter: parent.verticalCenter
                        borderRadius: 16
                        minWidth: 32
                        minHeight: 32
                        padding: 4
                        onTap: root.close()
                        AppIcon {
                            objectName: "sidePanelCloseIcon"
                            name: "close"
                            size: ResponsiveUtils.tvMode ? 22 * root.scale_ : 20
                            color: closeButton.focused ? PanelStyle.focusedText
                                                       : Theme.darkTextSecondary
                        }
                    }
                }
            }

            Loader {
                objectName: "sidePanelContent"
                anchors.top: header.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                active: root.shown || panel.x < root.width
                sourceComponent: root.content
            }
        }
    }
}
