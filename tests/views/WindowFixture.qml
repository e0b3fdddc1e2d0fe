import QtQuick
import Collatix

// A main window's content with its own view model, as a test builds it.
Item {
    id: fixture
    width: 900
    height: 1120
    readonly property ContentViewModel viewModel: windowModel.viewModel
    readonly property alias content: contentView
    readonly property alias windowModel: windowModel

    WindowModel { id: windowModel }
    ContentView {
        id: contentView
        anchors.fill: parent
        windowModel: windowModel
    }
}
