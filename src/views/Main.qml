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

    Shortcut {
        sequence: StandardKey.New
        onActivated: AppWindows.openWindow()
    }
    // The quit command works over sheets and alerts too, and with several windows
    // (each has this shortcut, so it is ambiguous there).
    Shortcut {
        sequence: StandardKey.Quit
        context: Qt.ApplicationShortcut
        onActivated: AppWindows.closeAll()
        onActivatedAmbiguously: AppWindows.closeAll()
    }
}
