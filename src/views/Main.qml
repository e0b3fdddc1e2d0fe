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
    Shortcut {
        sequence: StandardKey.Quit
        onActivated: AppWindows.closeAll()
    }
}
