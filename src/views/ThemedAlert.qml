pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The one alert of the window: a title, a message and buttons with texts of its
// own. Return presses the default button, Escape the cancel button.
Popup {
    id: alert
    property string title: ""
    property string message: ""
    property var buttons: ["OK"]
    property int defaultIndex: 0
    // The button that Escape presses; -1 for none.
    property int cancelIndex: buttons.length - 1
    signal answered(int index)

    parent: Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.NoAutoClose
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    width: 420
    padding: 20

    // The keys reach the content also when the alert opens again right after closing.
    onOpened: contentItem.forceActiveFocus()

    function show(titleText, messageText, buttonTexts) {
        title = titleText
        message = messageText
        buttons = buttonTexts && buttonTexts.length > 0 ? buttonTexts : ["OK"]
        open()
    }
    function press(index) {
        close()
        answered(index)
    }

    background: Rectangle {
        color: Theme.backgroundSecondary
        radius: 12
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.2)
    }
    contentItem: ColumnLayout {
        spacing: 12
        focus: true
        Keys.onReturnPressed: alert.press(alert.defaultIndex)
        Keys.onEnterPressed: alert.press(alert.defaultIndex)
        Keys.onEscapePressed: if (alert.cancelIndex >= 0) alert.press(alert.cancelIndex)
        Text {
            objectName: "alertTitle"
            Layout.fillWidth: true
            // An alert may have only its message (a chooser's, which has no title).
            visible: text.length > 0
            text: alert.title
            font: Theme.headlineFont
            color: Theme.textPrimary
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "alertMessage"
            Layout.fillWidth: true
            visible: text.length > 0
            text: alert.message
            font: Theme.captionFont
            color: Theme.textSecondary
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 8
            Item { Layout.fillWidth: true }
            Repeater {
                model: alert.buttons
                delegate: AlertButton {
                    required property int index
                    required property string modelData
                    objectName: "alertButton" + index
                    text: modelData
                    isDefault: index === alert.defaultIndex
                    onClicked: alert.press(index)
                }
            }
        }
    }
}
