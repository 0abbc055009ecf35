import QtQuick
import Zirv.Ui

// Dropdowns for tst_dropdown_views: a single one whose trigger can be moved,
// a multi one whose parent keeps the selection, an empty one and a compact one.
Item {
    id: root
    width: 800
    height: 800

    property var singleValue: "b"
    property var singleCalls: []
    property var multiValues: []
    property int multiCalls: 0
    property real singleY: 500
    property var manyOptions: []

    Component.onCompleted: {
        const many = []
        for (let i = 0; i < 20; ++i)
            many.push("option " + i)
        manyOptions = many
    }

    ZirvDropdown {
        objectName: "single"
        x: 40
        y: root.singleY
        width: 300
        mode: "single"
        label: ""
        inlineLabel: true
        options: ["a", "b", "c"]
        labels: ({ a: "Alpha", b: "Beta", c: "Gamma" })
        value: root.singleValue
        onChanged: function(option) {
            root.singleCalls = root.singleCalls.concat([option])
            root.singleValue = option
        }
    }
    ZirvDropdown {
        objectName: "multi"
        x: 400
        y: 40
        width: 300
        mode: "multi"
        label: "Multi"
        options: ["a", "b", "c"]
        labels: ({ a: "Alpha", b: "Beta", c: "Gamma" })
        selectedValues: root.multiValues
        onMultiChanged: function(values) {
            root.multiCalls += 1
            root.multiValues = values
        }
    }
    ZirvDropdown {
        objectName: "empty"
        x: 400
        y: 300
        width: 200
        mode: "single"
        label: "Empty"
        options: []
    }
    ZirvDropdown {
        objectName: "many"
        x: 400
        y: 420
        width: 220
        mode: "single"
        label: "Many"
        options: root.manyOptions
        value: "option 3"
    }
    ZirvDropdown {
        objectName: "compact"
        x: 40
        y: 40
        compact: true
        mode: "single"
        label: "Size"
        options: ["s"]
        value: "s"
    }
}
