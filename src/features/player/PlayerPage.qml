import QtQuick
import QtQuick.Controls
import Zirv.Player

// Stands in for the player screen until it exists: a black page with the
// video of what it was opened with (a server item or a local file), what the
// page was opened with, the open's error with a retry, and a way out that
// releases the engine first.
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

    PlayerPageSession {
        id: session
        record: page.record || ({})
        onReleased: page.closeRequested()
        onCloseRequested: release()
    }

    PlayerVideoItem {
        id: video
        objectName: "playerVideo"
        anchors.fill: parent
        engine: session.engine
    }

    Column {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 8

        Text {
            objectName: "playerPageItemId"
            color: "white"
            text: "itemId: " + (session.itemId !== "" ? session.itemId : page.field("itemId"))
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
            // Shown while the page's engine plays (the tour waits for it).
            objectName: "playerPagePlaying"
            visible: video.attached && session.engine !== null && session.engine.playing
            color: "white"
            text: "playing"
        }
        Text {
            // The open's error ("Load Failed: ..."), with a retry.
            objectName: "playerPageError"
            visible: session.errorText !== ""
            color: "white"
            text: session.errorText
        }
        Button {
            objectName: "playerPageRetry"
            visible: session.errorText !== "" && (session.errorType === "network"
                                                  || session.errorType === "source")
            text: qsTrId("playerRetry")
            onClicked: session.retry()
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
        onClicked: session.release()
    }

    // The player's controls over the video (their own stand-in state until
    // the page's controllers drive them).
    PlayerControlsSlot {
        objectName: "playerControlsSlot"
        anchors.fill: parent
        engine: video.attached ? session.engine : null
        title: page.field("localFilePath") !== "" ? page.field("localFilePath").split("/").pop()
                                                  : page.field("itemId")
    }
}
