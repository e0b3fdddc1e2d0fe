import QtQuick
import Collatix
import QtQuick.Controls

// The settings sheet (sections, description editors and the log follow).
Rectangle {
    id: sheet
    property ContentViewModel viewModel: null
    signal closeRequested()

    implicitWidth: 600
    implicitHeight: 400
    color: Theme.backgroundPrimary
    radius: 12
    focus: true
    Keys.onReturnPressed: sheet.closeRequested()
    Keys.onEnterPressed: sheet.closeRequested()

    BorderedProminentButton {
        objectName: "closeButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        text: Lang.t("Schließen", "Close")
        onClicked: sheet.closeRequested()
    }
}
