import QtQuick
import QtQuick.Controls

// Stands in for the player screen until it exists: a black page that shows
// what it was opened with, and a way out.
Rectangle {
    id: page
    objectName: "playerPage"
    color: "black"

    // The launch record, or the in-app request's map (PlayerPageRequest::toMap).
    property var record: ({})
    // The root view pops the page (a player window then closes).
    signal closeRequested()

    function field(key) {
        const value = page.record ? page.record[key] : undefined
        return value === undefined || value === null ? "" : String(value)
    }

    Column {
        anchors.centerIn: parent
        spacing: 8

        Text {
            objectName: "playerPageItemId"
            color: "white"
            text: "itemId: " + page.field("itemId")
        }
        Text {
            objectName: "playerPagePosition"
            color: "white"
            text: "startPositionTicks: " + page.field("startPositionTicks")
        }
        Text {
            objectName: "playerPageLocalFile"
            visible: page.field("localFilePath") !== ""
            color: "white"
            text: "localFilePath: " + page.field("localFilePath")
        }
        Text {
            objectName: "playerPageServer"
            visible: page.field("serverUrl") !== ""
            color: "white"
            text: "serverUrl: " + page.field("serverUrl")
        }
    }

    ToolButton {
        objectName: "playerPageClose"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 16
        text: "\u2715"
        palette.buttonText: "white"
        onClicked: page.closeRequested()
    }
}
