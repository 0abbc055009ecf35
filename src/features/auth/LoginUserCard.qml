import QtQuick
import Zirv.Ui
import Zirv.Auth

// A card of the users grid: the user's round picture (the letter avatar
// while it loads, when it fails and for a user without one), the name and a
// lock, closed for a user with a password; or, with `manual`, the card that
// opens the sign-in form for a typed name. In TV mode it grows by a tenth
// while focused and Enter or Select picks it.
TvScaleFocus {
    id: card

    property string name
    property string imageUrl
    property string initial
    property bool hasPassword: false
    property bool manual: false
    readonly property bool tv: focusPoint.tvMode

    focusScale: 1.1

    Rectangle {
        id: frame
        width: 90
        height: content.implicitHeight + 24
        radius: 12
        color: DarkContentScope.contentSurface
        border.width: 1
        border.color: AuthStyle.cardBorder

        Column {
            id: content
            y: 12
            width: parent.width
            spacing: 0

            Item {
                objectName: card.manual ? "manualLoginAvatar" : "userAvatar"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 48
                height: 48

                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: AuthStyle.avatarFill
                }
                Text {
                    objectName: "avatarLetter"
                    anchors.centerIn: parent
                    visible: !card.manual
                    text: card.initial
                    font.family: Theme.font.family
                    font.pixelSize: 48 * 0.4
                    font.weight: Font.DemiBold
                    color: AuthStyle.onAvatar
                }
                AuthIcon {
                    anchors.centerIn: parent
                    visible: card.manual
                    name: "personAdd"
                    size: card.tv ? 30 : 24
                    color: AuthStyle.onAvatar
                }
                AppNetworkImage {
                    objectName: "userPicture"
                    anchors.fill: parent
                    visible: !card.manual && card.imageUrl !== ""
                    imageUrl: visible ? card.imageUrl : ""
                    // The letter underneath shows while it loads and on failure.
                    placeholder: Item {}
                    errorWidget: Item {}
                }
                CornerMask {
                    anchors.fill: parent
                    visible: !card.manual && card.imageUrl !== ""
                    radius: width / 2
                    color: frame.color
                }
            }
            Item {
                width: 1
                height: 8
            }
            Text {
                objectName: "userName"
                width: parent.width - 8
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                text: card.manual ? qsTrId("authManualLogin") : card.name
                elide: Text.ElideRight
                // The manual card's label takes the room the lock leaves.
                wrapMode: card.manual ? Text.Wrap : Text.NoWrap
                maximumLineCount: card.manual ? 2 : 1
                font.family: Theme.font.family
                font.pixelSize: 13 * Theme.textScale
                color: card.manual ? AuthStyle.grey : Theme.current.textPrimary
            }
            Item {
                visible: !card.manual
                width: 1
                height: 4
            }
            AuthIcon {
                objectName: card.hasPassword ? "lockClosed" : "lockOpen"
                visible: !card.manual
                anchors.horizontalCenter: parent.horizontalCenter
                name: card.hasPassword ? "lock" : "lockOpen"
                size: card.tv ? 15 : 12
                color: AuthStyle.grey
            }
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }
}
