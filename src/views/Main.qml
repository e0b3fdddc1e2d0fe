import QtQuick
import QtQuick.Window
import Collatix

// One window of the program, with its own view model.
Window {
    id: window
    width: 900
    height: 1120
    minimumWidth: 800
    minimumHeight: 900
    visible: true
    color: Theme.backgroundPrimary
    title: ""

    WindowModel { id: windowModel }

    ContentView {
        id: contentView
        objectName: "contentView"
        anchors.fill: parent
        windowModel: windowModel
    }

    // StandardKey is an enumeration of a value type, which the linter of Qt 6.4 does not resolve.
    Shortcut {
        sequence: StandardKey.New // qmllint disable unqualified
        onActivated: AppWindows.openWindow()
    }
    // The quit command works over sheets and alerts too, and with several windows
    // (each has this shortcut, so it is ambiguous there).
    Shortcut {
        sequence: StandardKey.Quit // qmllint disable unqualified
        context: Qt.ApplicationShortcut
        onActivated: AppWindows.closeAll()
        onActivatedAmbiguously: AppWindows.closeAll()
    }
}
