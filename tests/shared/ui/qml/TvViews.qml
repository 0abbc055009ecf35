import QtQuick
import Zirv.Ui

Item {
    id: root
    width: 800
    height: 600

    property int presses: 0
    property int taps: 0
    // Return presses that nothing before the page handled.
    property int unhandledReturns: 0

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Return)
            root.unhandledReturns++
    }

    TvFocusHighlight {
        objectName: "withAction"
        onPressed: root.presses++
        Rectangle { width: 100; height: 40 }
    }

    TvFocusHighlight {
        objectName: "withoutAction"
        y: 100
        Rectangle { width: 100; height: 40 }
    }

    TvFocusHighlight {
        objectName: "padded"
        y: 150
        padding: 6
        Rectangle { width: 100; height: 40 }
    }

    TvFocusableButton {
        objectName: "smallButton"
        y: 200
        onTap: root.taps++
        Rectangle { objectName: "smallChild"; width: 20; height: 10 }
    }

    TvScaleFocus {
        objectName: "scaled"
        y: 260
        Rectangle { width: 50; height: 50 }
    }

    TvSafeArea {
        objectName: "safeArea"
        y: 400
        Rectangle { objectName: "safeChild"; implicitWidth: 30; implicitHeight: 20 }
    }
}
