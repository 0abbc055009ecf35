import QtQuick
import QtQuick.Controls
import Zirv.Ui

// Stands in for the library page still to come: the arguments it was
// opened with (the library, the title, the preset genres and studios, whether
// it filters) and, with a resolver, the library the resolver answers.
Rectangle {
    id: root
    objectName: "libraryPageStandIn"

    property var library: ({})
    property string title
    property var genres: []
    property var studios: []
    property bool filtering: false
    property var resolver: null
    readonly property var shownLibrary: resolver && resolver.isResolved ? resolver.library : library

    color: Theme.current.scaffoldBackground
    Component.onCompleted: if (resolver) resolver.resolve()

    Column {
        anchors.centerIn: parent
        spacing: 10
        Repeater {
            model: [
                "LibraryPage",
                root.title,
                "library: " + (root.shownLibrary.id || "") + " · " + (root.shownLibrary.name || "")
                    + " · " + (root.shownLibrary.collectionType || ""),
                "genres: " + root.genres.join(", "),
                "studios: " + root.studios.join(", "),
                "filtering: " + root.filtering + (root.resolver ? " · resolver" : "")
            ]
            Text {
                required property var modelData
                required property int index
                objectName: index === 2 ? "libraryPageStandInLibrary" : ""
                anchors.horizontalCenter: parent.horizontalCenter
                text: modelData
                color: index === 0 ? Theme.current.textPrimary : Theme.current.textSecondary
                font.family: Theme.font.family
                font.pixelSize: Math.round((index === 0 ? 22 : 14) * Theme.textScale)
            }
        }
        Button {
            objectName: "libraryStandInBack"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "←"
            onClicked: root.StackView.view.popRoute ? root.StackView.view.popRoute() : root.StackView.view.pop()
        }
    }
}
