import QtQuick
import Collatix
import QtQuick.Controls
import QtQuick.Layouts

// One stored description: its text, shortened, while closed; an editor on a working
// copy while open. "Save" hands the working copy on and is enabled only while the
// copy differs from the stored text.
SettingsSection {
    id: editor
    property string storedText: ""
    property string caption: ""
    property bool isExpanded: false
    property string workingCopy: ""
    // Typed and not saved: what a close would lose.
    readonly property bool hasChanges: isExpanded && workingCopy !== storedText
    signal saveRequested(string text)

    symbol: "text.alignleft"
    outlineColor: Theme.accentBlue
    headerButton: isExpanded ? null : editButton

    function startEditing() {
        workingCopy = storedText
        textArea.text = workingCopy
        isExpanded = true
        // The user pressed Edit to type: the text takes the keys at once.
        // The linter of Qt 6.4 takes Qt.callLater for a property that may not be a method.
        Qt.callLater(function() { textArea.forceActiveFocus() }) // qmllint disable type
    }
    function cancel() {
        isExpanded = false
    }
    // Back to typing, after a close that was not done.
    function resumeEditing() {
        textArea.forceActiveFocus()
    }
    function save() {
        saveRequested(workingCopy)
        isExpanded = false
    }

    Component {
        id: editButton
        StandardButtonStyle {
            id: button
            objectName: "editButton"
            text: Lang.t("Bearbeiten", "Edit")
            contentItem: Row {
                spacing: 4
                Icon {
                    name: "pencil"
                    size: button.font.pixelSize
                    color: Theme.buttonLabel
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: button.text
                    font: button.font
                    color: Theme.buttonLabel
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            // The section's header makes the button from this file's context.
            onClicked: editor.startEditing() // qmllint disable unqualified
        }
    }

    Text {
        objectName: "collapsedText"
        visible: !editor.isExpanded
        width: parent.width
        readonly property bool empty: editor.storedText.length === 0
        text: empty ? Lang.t("Keine Beschreibung gesetzt", "No description set") : editor.storedText
        font.family: Theme.captionFont.family
        font.pixelSize: Theme.captionFont.pixelSize
        font.italic: empty
        color: empty ? Theme.textTertiary : Theme.textSecondary
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
    }

    Column {
        objectName: "editorBlock"
        visible: editor.isExpanded
        width: parent.width
        spacing: 8

        Text {
            objectName: "caption"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, parent.width)
            text: editor.caption
            font: Theme.smallFont
            color: Theme.textTertiary
            wrapMode: Text.Wrap
        }
        Item {
            width: parent.width
            height: 120
            Rectangle {
                id: editorBox
                width: parent.width
                height: 100 + 16
                color: Theme.backgroundPrimary
                radius: 4
                clip: true
                ScrollView {
                    anchors.fill: parent
                    anchors.margins: 8
                    TextArea {
                        id: textArea
                        objectName: "textEditor"
                        font: Theme.bodyFont
                        color: Theme.white
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        padding: 0
                        background: null
                        selectByMouse: true
                        onTextChanged: editor.workingCopy = text
                        // A form's field: Tab, Shift+Tab and Ctrl+Tab move on, Ctrl+Return saves.
                        Keys.onPressed: (event) => {
                            if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
                                const forward = event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier)
                                const next = textArea.nextItemInFocusChain(forward)
                                if (next)
                                    next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                                event.accepted = true
                            } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                                       && (event.modifiers & Qt.ControlModifier)) {
                                if (editor.hasChanges)
                                    editor.save()
                                event.accepted = true
                            }
                        }
                    }
                }
                // Inside the box, which clips what lies outside its edge.
                FocusRing { control: textArea; around: editorBox; inset: 0; radius: 4; shown: textArea.activeFocus }
            }
        }
        RowLayout {
            width: parent.width
            spacing: 8
            StandardButtonStyle {
                objectName: "cancelButton"
                text: Lang.t("Abbrechen", "Cancel")
                onClicked: editor.cancel()
            }
            Item { Layout.fillWidth: true }
            ProminentButtonStyle {
                objectName: "saveButton"
                text: Lang.t("Speichern", "Save")
                enabled: editor.hasChanges
                isEnabled: enabled
                onClicked: editor.save()
            }
        }
    }
}
