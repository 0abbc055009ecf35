import QtQuick

// Holds the place of a section of the detail page that is still to come
// (cast, seasons, similar items, media information, chapter thumbnails,
// continue watching, the item's other buttons): it takes the section's
// inputs and draws nothing.
Item {
    // The section's name, also its objectName ("CastSection" ...).
    property string section
    // The inputs the section is handed, by their names.
    property var inputs: ({})

    objectName: section
    implicitWidth: 0
    implicitHeight: 0
    visible: false
}
