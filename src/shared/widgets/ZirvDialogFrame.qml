import QtQuick
import Zirv.Ui

// The dialog ZirvPopup.showDialog opens: a ZirvDialog whose body and
// actions are made from the caller's components.
ZirvDialog {
    id: frame

    property Component bodyComponent
    property var bodyProperties: ({})
    property var actionComponents: []

    Component.onCompleted: {
        if (bodyComponent)
            frame.content = bodyComponent.createObject(frame, bodyProperties)
        const made = []
        for (const c of actionComponents) {
            const action = c.createObject(frame)
            if (action)
                made.push(action)
        }
        frame.actions = made
    }
}
