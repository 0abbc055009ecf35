import QtQuick

// One opaque shape of a skeleton.
Rectangle {
    color: "#ff424242"
    radius: 4
}
