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
    // (each has this shortcut, so it is ambiguous there). Ctrl+Q also where the platform
    // names no standard quit key.
    Shortcut {
        sequences: [StandardKey.Quit, "Ctrl+Q"] // qmllint disable unqualified
        context: Qt.ApplicationShortcut
        onActivated: window.requestQuit()
        onActivatedAmbiguously: window.requestQuit()
    }

    // Closing a window with a run, and quitting during any run, ask first; stopping
    // ends the runs as failed, and then the window closes or the program quits.
    property string stopQuestion: "" // "", "close" or "quit"
    readonly property var alert: contentView.alert
    function requestQuit() {
        if (AppWindows.hasActiveRun())
            askToStop("quit")
        else
            AppWindows.closeAll()
    }
    function askToStop(action) {
        stopQuestion = action
        // Return and Escape both keep the run.
        alert.defaultIndex = 0
        alert.cancelIndex = 0
        alert.show(Lang.t("Lauf abbrechen?", "Stop the run?"),
                   Lang.t("Ein Lauf ist noch nicht fertig. Wird er abgebrochen, gilt er als fehlgeschlagen; nichts halb Geschriebenes bleibt zurück.",
                          "A run has not finished yet. If it is stopped, it counts as failed; nothing half-written is left behind."),
                   [Lang.t("Weiterlaufen lassen", "Keep Running"),
                    action === "quit" ? Lang.t("Abbrechen und beenden", "Stop and Quit")
                                      : Lang.t("Abbrechen und beenden", "Stop and Close")])
    }
    // A stopped run ends by itself; its view model is kept until then.
    onClosing: (close) => {
        if (contentView.viewModel.isProcessing && !contentView.viewModel.isStopping()) {
            close.accepted = false
            if (stopQuestion === "")
                askToStop("close")
        }
    }
    Connections {
        target: window.alert
        function onAnswered(index) {
            const action = window.stopQuestion
            if (action === "")
                return
            window.stopQuestion = ""
            window.alert.cancelIndex = Qt.binding(() => window.alert.buttons.length - 1)
            if (index !== 1)
                return
            if (action === "quit") {
                AppWindows.stopAllRuns()
                AppWindows.closeAll()
            } else {
                contentView.viewModel.stopRun()
                window.close()
            }
        }
    }
}
