import QtQuick
import Zirv.Ui

// A single choice as a wrapping row of chips (10 px apart both ways), one per
// option in order. A chip's label is `labels[option]`, else the option's
// plain text; tapping a chip runs `selectedAction(option)`, also for the
// selected one.
Flow {
    id: root

    property var options: []
    // option → label
    property var labels: ({})
    property var selected: undefined
    property var selectedAction: null

    spacing: 10

    Repeater {
        model: root.options
        ZirvFilterChip {
            required property var modelData
            required property int index
            objectName: "optionChip" + index
            label: ControlRules.chipLabel(root.labels, modelData)
            // Never wider than the row.
            widest: root.width
            selected: modelData === root.selected
            selectedAction: function() {
                if (typeof root.selectedAction === "function")
                    root.selectedAction(modelData)
            }
        }
    }
}
