import QtQuick

// Presents a sheet through the window's presenter while `isPresented` is true and
// says when the presenter has closed it again.
QtObject {
    id: binding
    property var presenter: null
    property Component sheet: null
    property bool isPresented: false
    signal dismissed()

    property bool shown: false

    function sync() {
        if (!presenter)
            return
        if (isPresented && !shown) {
            shown = true
            presenter.present(sheet)
        } else if (!isPresented && shown && presenter.sheet === sheet) {
            presenter.close()
        }
    }
    onIsPresentedChanged: sync()
    onPresenterChanged: sync()
    Component.onCompleted: sync()

    property Connections presenterEvents: Connections {
        target: binding.presenter
        function onClosed() { binding.end() }
        function onSheetChanged() {
            if (binding.presenter.sheet !== binding.sheet)
                binding.end()
        }
    }
    function end() {
        if (!shown)
            return
        shown = false
        dismissed()
    }
}
