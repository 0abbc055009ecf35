import QtQuick

// The library counts line's place (drawer, user card); the counts come with
// the resume-history issue.
Item {
    objectName: "libraryStats"
    implicitWidth: 0
    implicitHeight: 0
}
