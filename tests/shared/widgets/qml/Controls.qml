import QtQuick
import Zirv.Ui

// The stock controls for tst_item_widgets, in one TV focus group.
TvFocusGroup {
    id: root
    width: 1280
    height: 800

    property real sliderValue: 58
    property int sliderChanges: 0
    property int tileTaps: 0
    property bool tileLoading: true
    property var tabChanges: []
    property var chipChanges: []
    property int toggleValue: 0

    Column {
        x: 40
        y: 40
        spacing: 16
        width: 600

        ZirvSlider {
            objectName: "slider"
            width: 400
            from: 0
            to: 60
            value: root.sliderValue
            positionIndex: 0
            changedAction: function(v) { root.sliderValue = v; root.sliderChanges++ }
        }
        SettingsSliderTile {
            objectName: "sliderTile"
            width: 400
            label: "Opacity"
            value: 0.26
        }
        SettingsCapsuleToggle {
            objectName: "inertToggle"
            width: 400
            title: "Inert"
            value: true
        }
        SettingsCapsuleToggle {
            objectName: "liveToggle"
            width: 400
            title: "Live"
            value: true
            changedAction: function(v) { root.toggleValue = v ? 1 : -1 }
        }
        SettingsActionTile {
            objectName: "loadingTile"
            width: 400
            icon: "refresh"
            title: "Check"
            isLoading: root.tileLoading
            tapAction: function() { root.tileTaps++ }
        }
        CapsuleTabs {
            objectName: "tabs"
            tabs: [{ value: 0, label: "One" }, { value: 1, label: "Two" }, { value: 2, label: "Three" },
                   { value: 3, label: "Four" }, { value: 4, label: "Five" }]
            selectedValue: 0
            changedAction: function(v) { root.tabChanges = root.tabChanges.concat([v]) }
        }
        ZirvOptionChips {
            objectName: "chips"
            width: 600
            options: ["normal", "bold"]
            labels: ({ bold: "Bold" })
            selected: "bold"
            selectedAction: function(v) { root.chipChanges = root.chipChanges.concat([v]) }
        }
    }
}
