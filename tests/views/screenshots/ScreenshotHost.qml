import QtQuick
import QtQuick.Window
import Collatix
import CollatixTest

// Renders every scene of every group at each of its sizes, in German and English,
// one after another, each on fresh user defaults. A group is an object with a list
// `scenes` of { name, sizes: [[width, height], ...], component }; a scene's item may
// say `ready` (taken when it turns true), `busy` (the next scene waits) and
// `grabsChooser` (the open chooser is taken instead of the window).
Window {
    id: host
    visible: true
    width: 900
    height: 1120
    color: Theme.backgroundPrimary

    MainWindowScenes { id: mainWindowScenes }
    ComponentScenes { id: componentScenes }
    HelpSheetScenes { id: helpSheetScenes }
    SettingsScenes { id: settingsScenes }
    ChooserScenes { id: chooserScenes }
    // A further group is one more entry here.
    readonly property var groups: [mainWindowScenes, componentScenes, helpSheetScenes, settingsScenes, chooserScenes]

    property var queue: []
    property var current: null
    property int failures: 0
    property int waited: 0
    property int readyFor: 0
    property bool shot: false

    Loader {
        id: stage
        anchors.fill: parent
    }

    Timer {
        id: poller
        interval: 50
        repeat: true
        onTriggered: host.poll()
    }

    Component.onCompleted: {
        const only = Qt.application.arguments.length > 2 ? Qt.application.arguments[2] : ""
        for (const group of groups)
            for (const scene of group.scenes)
                for (const language of ["de", "en"])
                    for (const size of scene.sizes) {
                        const name = scene.name + "_" + language + "_" + size[0] + "x" + size[1]
                        if (only.length === 0 || name.indexOf(only) >= 0)
                            queue.push({ name: name, scene: scene, language: language, size: size })
                    }
        Qt.callLater(next)
    }

    function next() {
        stage.sourceComponent = null
        if (queue.length === 0) {
            Shooter.finish(failures)
            return
        }
        current = queue.shift()
        TestSupport.resetEnvironment()
        LanguageRule.setOverride(current.language === "de" ? "de-DE" : "en-US")
        host.width = current.size[0]
        host.height = current.size[1]
        waited = 0
        readyFor = 0
        shot = false
        stage.sourceComponent = current.scene.component
        poller.start()
    }

    function poll() {
        waited += poller.interval
        const item = stage.item
        if (!shot) {
            // The window's height rule may have resized the window for the screen.
            if (host.width !== current.size[0] || host.height !== current.size[1]) {
                host.width = current.size[0]
                host.height = current.size[1]
                readyFor = 0
                return
            }
            const ready = item !== null && (item.ready === undefined || item.ready)
            readyFor = ready ? readyFor + poller.interval : 0
            // Let fades and layouts settle before the frame is taken.
            if (readyFor >= 400) {
                shot = true
                // A chooser scene shows a QFileDialog window of its own.
                const saved = item.grabsChooser === true ? Shooter.saveChooser(current.name)
                                                         : Shooter.save(host, current.name)
                if (saved.length === 0) {
                    console.warn("could not save", current.name)
                    failures += 1
                }
            } else if (waited > 60000) {
                console.warn("scene never got ready:", current.name)
                failures += 1
                shot = true
            }
            return
        }
        if (item !== null && item.busy === true && waited < 120000)
            return
        poller.stop()
        Qt.callLater(next)
    }
}
