import QtQuick
import QtQuick.Controls
import Zirv.Ui

// The pill-shaped field whose text the episode list filters by: every change
// of its text or of its cursor or selection reports the whole text
// (`changed`), with no delay and no trimming; the list decides what matches.
// In TV mode arrow navigation passes over the field: pressing its highlight
// gives it the keyboard focus, pressing again takes it away.
TvFocusHighlight {
    id: root
    objectName: "episodeSearchBox"

    property string hint
    property bool themedColors: false
    // The most the box may take: from its 140 it grows to hold its hint
    // (the icon, the gaps and the hint), up to this; beyond it the hint is cut.
    property real maxWidth: 320
    readonly property real boxWidth: Math.max(140, Math.min(maxWidth,
                                                             Math.ceil(hintMetrics.advanceWidth) + 46))
    readonly property alias text: field.text
    readonly property alias field: field
    signal changed(string text)
    function _report() {
        root.changed(field.text)
    }

    readonly property color iconColor: themedColors ? EpisodePalette.mutedTone(Theme.themeName)
                                                    : EpisodePalette.fixedFieldIcon

    borderRadius: 18
    padding: 2
    onPressed: {
        if (field.activeFocus)
            root.forceActiveFocus()
        else
            field.forceActiveFocus()
    }

    Rectangle {
        implicitWidth: root.boxWidth
        implicitHeight: 36
        width: root.boxWidth
        height: 36

        TextMetrics {
            id: hintMetrics
            text: root.hint
            font.pixelSize: Math.round(13 * Theme.textScale)
        }
        radius: 18
        color: root.themedColors ? EpisodePalette.fieldFill(Theme.themeName)
                                 : EpisodePalette.fixedFieldFill
        border.width: 1
        border.color: root.themedColors ? Theme.darkDivider : EpisodePalette.fixedFieldOutline

        AppIcon {
            id: icon
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            name: "search"
            size: 18
            color: root.iconColor
        }
        TextInput {
            id: field
            objectName: "episodeSearchField"
            anchors.left: icon.right
            anchors.leftMargin: 6
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            clip: true
            activeFocusOnTab: !ResponsiveUtils.tvMode
            color: root.themedColors ? EpisodePalette.strongText(Theme.themeName)
                                     : MediaPalette.white
            selectionColor: Theme.accentColor
            font.pixelSize: Math.round(15 * Theme.textScale)
            // One report per change of the field's value, however many of
            // its text, cursor and selection moved together.
            onTextChanged: Qt.callLater(root._report)
            onCursorPositionChanged: Qt.callLater(root._report)
            onSelectionStartChanged: Qt.callLater(root._report)
            onSelectionEndChanged: Qt.callLater(root._report)

            Text {
                objectName: "episodeSearchHint"
                font.pixelSize: hintMetrics.font.pixelSize
                anchors.fill: parent
                verticalAlignment: Text.AlignVCenter
                visible: field.text === ""
                text: root.hint
                color: root.iconColor
                elide: Text.ElideRight
            }
        }
    }
}
