import QtQuick
import Zirv.Ui
import Zirv.Auth

// One input of the login page: an outlined, filled box with a grey icon in
// front, a label that moves up once the field has the focus or a text, a
// hint while it is focused and empty, and a check message under it. In TV
// mode the box sits in a focus highlight that the arrow keys reach instead
// of the input: Enter or Select there moves the keyboard focus into the
// input, and Escape (or the game pad's B) inside the input moves it back
// out, the key going no further.
TvFocusHighlight {
    id: field

    property alias text: input.text
    property string label
    property string hint
    property string icon
    property bool obscure: false
    // The check message shown under the box ("" for none).
    property string errorText
    readonly property alias input: input
    readonly property bool tv: focusPoint.tvMode
    // The highlight itself (not the input) holds the focus: draw dark on white.
    readonly property bool onHighlight: field.focused
    readonly property bool _raised: input.activeFocus || input.text.length > 0
    readonly property bool _hasError: errorText !== ""

    // The user changed the text (not a binding).
    signal edited(string text)
    signal submitted()

    borderRadius: 8
    onPressed: input.forceActiveFocus()

    Item {
        width: field.width
        height: box.height + (errorLabel.visible ? errorLabel.implicitHeight + 6 : 0)

        Rectangle {
            id: box
            width: parent.width
            height: Math.round(56 * Theme.textScale)
            radius: 8
            color: field.onHighlight ? "transparent" : DarkContentScope.contentSurface
            border.width: input.activeFocus ? 1.5 : 1
            border.color: field._hasError ? AuthStyle.error
                        : input.activeFocus ? AuthStyle.brandGreen
                        : field.onHighlight ? "transparent" : AuthStyle.grey

            AuthIcon {
                id: glyph
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                name: field.icon
                size: 22 * Theme.textScale
                color: field.onHighlight ? AuthStyle.focusedInkMuted : AuthStyle.grey
            }
            Text {
                id: labelText
                objectName: "fieldLabel"
                x: glyph.x + glyph.width + 12
                width: parent.width - x - 16
                y: field._raised ? 7 * Theme.textScale : (parent.height - height) / 2
                text: field.label
                elide: Text.ElideRight
                font.family: Theme.font.family
                font.pixelSize: (field._raised ? 12 : 16) * Theme.textScale
                color: field.onHighlight ? AuthStyle.focusedInkMuted
                     : input.activeFocus && !field._hasError ? AuthStyle.brandGreen
                     : field._hasError ? AuthStyle.error : AuthStyle.grey
            }
            TextInput {
                id: input
                x: labelText.x
                width: labelText.width
                y: field.label !== "" ? parent.height - height - 9 * Theme.textScale
                                      : (parent.height - height) / 2
                clip: true
                activeFocusOnTab: !field.tv
                echoMode: field.obscure ? TextInput.Password : TextInput.Normal
                passwordCharacter: "•"
                font.family: Theme.font.family
                font.pixelSize: 16 * Theme.textScale
                color: field.onHighlight ? AuthStyle.focusedInk : Theme.current.textPrimary
                selectionColor: AuthStyle.brandGreen
                selectedTextColor: AuthStyle.onAccent
                selectByMouse: true
                onTextEdited: field.edited(text)
                onAccepted: field.submitted()
                Keys.onPressed: (event) => {
                    if (field.tv && (event.key === Qt.Key_Escape || event.key === Qt.Key_Back)) {
                        field.focusPoint.forceActiveFocus()
                        event.accepted = true
                    }
                }
            }
            Text {
                objectName: "fieldHint"
                x: input.x
                y: input.y
                visible: input.activeFocus && input.text.length === 0 && field.hint !== ""
                text: field.hint
                elide: Text.ElideRight
                width: input.width
                font: input.font
                color: field.onHighlight ? AuthStyle.focusedInkMuted : Theme.current.textTertiary
            }
            TapHandler {
                onTapped: input.forceActiveFocus()
            }
            HoverHandler {
                cursorShape: Qt.IBeamCursor
            }
        }
        Text {
            id: errorLabel
            objectName: "fieldError"
            x: 12
            y: box.height + 6
            width: parent.width - 24
            visible: field._hasError
            text: field.errorText
            wrapMode: Text.Wrap
            font.family: Theme.font.family
            font.pixelSize: 12 * Theme.textScale
            color: AuthStyle.error
        }
    }
}
