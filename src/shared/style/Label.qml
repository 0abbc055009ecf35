import QtQuick
import QtQuick.Templates as T
import Zirv.Ui

// Body text in the primary level; pages pick other levels with
// Theme.current.textColor("bodySmall") and the like.
T.Label {
    id: control

    color: Theme.current.textPrimary
    linkColor: Theme.current.primary
    font: Theme.font
}
