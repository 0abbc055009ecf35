import QtQuick
import QtTest

Item {
    id: root
    width: 320
    height: 200

    Rectangle {
        id: box
        width: 100
        height: 50
        color: area.pressed ? "red" : "black"
        property int clicks: 0
        MouseArea {
            id: area
            anchors.fill: parent
            onClicked: box.clicks++
        }
    }

    Text {
        id: label
        text: "中文 " + box.clicks
    }

    TestCase {
        name: "QuickStack"
        when: windowShown

        function test_bindingsAndInput() {
            compare(box.clicks, 0)
            mouseClick(box)
            compare(box.clicks, 1)
            compare(label.text, "中文 1")
        }

        function test_rendering() {
            waitForRendering(box)
            var image = grabImage(box)
            compare(image.width, 100)
            verify(Qt.colorEqual(image.pixel(10, 10), "black"))
        }
    }
}
