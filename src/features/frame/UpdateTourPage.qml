import QtQuick
import Zirv.Ui
import Zirv.Frame

// What the screenshot tour pushes to show the update dialog in a phase: a
// release with notes is published, the dialog opens as the header's badge
// opens it, then the scripted service moves to `phase`.
Item {
    id: page
    objectName: "updateTourPage"

    property string phase: "idle"
    property real progress: 0
    property string errorText

    UpdateTourScript { id: tour }

    Component {
        id: dialogComponent
        UpdateDialog {}
    }

    Component.onCompleted: Qt.callLater(() => {
        tour.publishRelease("v2.1.0",
            "## What's new\n\n- Play on another device from the header\n- Faster home rows\n\n"
            + "### Fixes\n\n1. Subtitles keep their place after a seek\n2. The `--fullscreen` "
            + "switch works again\n\nSee the [release page](https://example.invalid/r) for more.")
        ZirvPopup.show(dialogComponent, page, {
            width: 400,
            objectName: "updateDialogSurface",
            properties: { release: FrameState.release }
        })
        tour.script(page.phase, page.progress, page.errorText)
    })
}
