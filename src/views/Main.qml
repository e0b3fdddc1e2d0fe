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
    // The window's view model, for the program's windows to ask about its run.
    readonly property ContentViewModel viewModel: windowModel.viewModel

    ContentView {
        id: contentView
        objectName: "contentView"
        anchors.fill: parent
        windowModel: windowModel
        // The keys reach the page from the start, for its scroll keys.
        focus: true
    }

    // StandardKey is an enumeration of a value type, which the linter of Qt 6.4 does not resolve.
    Shortcut {
        sequence: StandardKey.New // qmllint disable unqualified
        onActivated: AppWindows.openWindow()
    }
    // The quit command works over sheets and alerts too, and with several windows
    // (each has this shortcut, so it is ambiguous there): the program's windows choose
    // where it asks. Ctrl+Q also where the platform names no standard quit key.
    Shortcut {
        sequences: [StandardKey.Quit, "Ctrl+Q"] // qmllint disable unqualified
        context: Qt.ApplicationShortcut
        onActivated: AppWindows.requestQuit()
        onActivatedAmbiguously: AppWindows.requestQuit()
    }

    // Closing a window with a run, and quitting during any run, ask first; stopping
    // ends the runs as failed, and then the window closes or the program quits.
    property string stopQuestion: "" // "", "close" or "quit"
    readonly property var alert: contentView.alert
    function ask(action, title, message) {
        stopQuestion = action
        // Return and Escape both keep the run.
        alert.defaultIndex = 0
        alert.cancelIndex = 0
        alert.show(title, message,
                   [Lang.t("Weiterlaufen lassen", "Keep Running"),
                    action === "quit" ? Lang.t("Abbrechen und beenden", "Stop and Quit")
                                      : Lang.t("Abbrechen und beenden", "Stop and Close")])
    }
    // Asked by the program's windows, for every run under way.
    function askToQuit(title: string, message: string) {
        ask("quit", title, message)
    }
    // A stopped run ends by itself; its view model is kept until then.
    onClosing: (close) => {
        if (contentView.viewModel.isProcessing && !contentView.viewModel.isStopping()) {
            close.accepted = false
            if (stopQuestion === "") {
                const question = AppWindows.stopQuestion(window, true)
                ask("close", question.title, question.message)
            }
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
            if (action === "quit") {
                AppWindows.answerQuit(index === 1)
            } else if (index === 1) {
                contentView.viewModel.stopRun()
                window.close()
            }
        }
    }
}
