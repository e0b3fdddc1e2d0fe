import QtQuick
import QtQuick.Controls
import Collatix
import CollatixTest

// The window's building blocks on their own: buttons and styles, the status line in
// each state, the check-box switches, the chooser, the processing overlay and the
// alert.
QtObject {
    readonly property var scenes: [
        { name: "components-controls", sizes: [[900, 900]], component: controls },
        { name: "components-status", sizes: [[900, 600]], component: statusLines },
        { name: "components-overlay", sizes: [[900, 600]], component: overlay },
        { name: "components-overlay-progress", sizes: [[900, 600]], component: overlayProgress },
        { name: "components-alert", sizes: [[700, 400]], component: alert }
    ]

    property Component controls: Component {
        Rectangle {
            color: Theme.backgroundPrimary
            Column {
                x: 40
                y: 30
                width: parent.width - 80
                spacing: 18
                Row {
                    spacing: 12
                    BorderedProminentButton { text: "Archivieren"; tint: Theme.accentRed }
                    BorderedProminentButton { text: Lang.t("Color-Grading ausführen", "Execute Color Grading") }
                    BorderedProminentButton { text: Lang.t("Color-Grading ausführen", "Execute Color Grading"); enabled: false }
                    ProminentButtonStyle { text: Lang.t("Speichern", "Save") }
                    ProminentButtonStyle { text: Lang.t("Speichern", "Save"); isEnabled: false }
                }
                Row {
                    spacing: 12
                    StandardButtonStyle { text: Lang.t("Alle löschen", "Delete all"); iconName: "trash" }
                    BorderedButton { text: Lang.t("Alle wählen", "Select all"); font: Theme.smallFont }
                    BorderedButton { text: Lang.t("Datei wählen...", "Select File...") }
                    BorderedButton { symbol: "gear"; labelColor: Theme.textSecondary }
                    InfoButton {}
                    LinkButton { text: "Log öffnen" }
                    PlainIconButton { symbol: "xmark.circle.fill" }
                }
                WorkflowChooser {
                    width: 400
                    segments: [{ value: 0, text: "Pre-Production" }, { value: 1, text: Lang.t("Archivierung", "Archiving") }]
                    currentValue: 1
                }
                Column {
                    spacing: 8
                    BorderedCheckboxToggle { text: Lang.t("Kapitelmarker einbeziehen", "Include chapter markers"); isOn: true }
                    BorderedCheckboxToggle { text: Lang.t("Videobeschreibung (NOTRIX) einbeziehen", "Include video description (NOTRIX)") }
                }
                Row {
                    spacing: 12
                    Repeater {
                        model: ["doc.text", "folder", "folder.fill", "folder.badge.plus", "arrow.down.doc", "gear",
                                "paintpalette", "text.bubble", "checkmark.square.stack", "scissors", "film.stack",
                                "wand.and.stars", "archivebox", "pencil.and.list.clipboard", "checkmark.square.fill",
                                "square", "checkmark", "xmark.circle.fill", "checkmark.circle.fill", "info.circle"]
                        delegate: Icon { required property string modelData; name: modelData; size: 24; color: Theme.textPrimary }
                    }
                }
                ThemedProgressBar { width: 300; value: 0.4 }
                Row {
                    spacing: 12
                    TrimSliderRow {
                        width: 500
                        label: Lang.t("Puffer (Sekunden):", "Trim handles (seconds):")
                        help: Lang.t("Wie viele Sekunden vor/nach jedem Clip behalten werden.",
                                     "How many seconds to keep before/after each clip.")
                        from: 5; to: 30; value: 12
                    }
                }
                Row {
                    spacing: 20
                    DashedOutline { width: 160; height: 44; radius: 8; lineWidth: 2; dash: 10; gap: 10; color: Theme.textSecondary }
                    DashedOutline { width: 160; height: 30; radius: 4 }
                }
            }
        }
    }

    property Component statusLines: Component {
        Rectangle {
            color: Theme.preProductionBackground
            Column {
                x: 40
                y: 30
                width: parent.width - 80
                spacing: 24
                InlineStatusView { width: parent.width; status: TestSupport.actionStatus(3) }
                InlineStatusView { width: parent.width; status: TestSupport.actionStatus(0, new Date(Date.now() - 5 * 60000)) }
                InlineStatusView {
                    width: parent.width
                    status: TestSupport.actionStatus(1, new Date(), "Pipeline abgeschlossen mit 1 Quellen nicht verfügbar/offline")
                }
                InlineStatusView {
                    width: parent.width
                    status: TestSupport.actionStatus(0, new Date(Date.now() - 3 * 3600000))
                    archiveReport: TestSupport.archiveReport(2400000000, 610000000)
                }
                InlineStatusView {
                    width: parent.width
                    status: TestSupport.actionStatus(4, new Date(), "2 Medien offline – nicht im Archiv")
                    archiveReport: TestSupport.archiveReport(0, 0)
                }
                InlineStatusView {
                    width: parent.width
                    status: TestSupport.actionStatus(2, new Date(), "Ausgabeordner nicht gefunden")
                    offersLog: true
                }
                InlineStatusView {
                    width: parent.width
                    status: TestSupport.actionStatus(2, new Date(), "Ausgabeordner nicht gefunden")
                }
            }
        }
    }

    property Component overlay: Component {
        Item {
            Text { x: 40; y: 40; text: "FCP Collatix"; font: Theme.titleFont; color: Theme.textPrimary }
            ProcessingOverlayView { anchors.fill: parent; status: Lang.t("Color-Grading gestartet", "Color-Grading gestartet") }
        }
    }
    property Component overlayProgress: Component {
        Item {
            Text { x: 40; y: 40; text: "FCP Collatix"; font: Theme.titleFont; color: Theme.textPrimary }
            ProcessingOverlayView {
                anchors.fill: parent
                status: "Kopiere Material: Interview_Kamera_A_sehr_langer_Dateiname_2024.mov"
                progress: TestSupport.processingProgress(2, 3, "Kopiere Material")
            }
        }
    }
    property Component alert: Component {
        Item {
            property bool ready: false
            ThemedAlert { id: themedAlert }
            Component.onCompleted: {
                themedAlert.show(Lang.t("Keine Schreibberechtigung", "No Write Permission"),
                                 Lang.t("Der gewählte Zielordner kann nicht beschrieben werden. Bitte wähle einen anderen Ordner.",
                                        "Cannot write to selected output directory. Please choose another folder."), ["OK"])
                ready = true
            }
        }
    }
}
