import QtQuick
import QtTest
import Collatix
import CollatixTest

// Keyboard focus is visible: every control that Tab reaches shows its focus ring
// (and only that one does); a click shows none.
Item {
    id: root
    width: 900
    height: 1120

    Component {
        id: windowComponent
        WindowFixture {}
    }
    Component {
        id: controlsComponent
        Column {
            spacing: 10
            BorderedButton { objectName: "bordered"; text: "Datei wählen..." }
            BorderedProminentButton { objectName: "prominent"; text: "Archivieren" }
            StandardButtonStyle { objectName: "standard"; text: "Bearbeiten" }
            ProminentButtonStyle { objectName: "save"; text: "Speichern" }
            LinkButton { objectName: "link"; text: "Log öffnen" }
            InfoButton { objectName: "info" }
            BorderedCheckboxToggle { objectName: "toggle"; text: "Kapitelmarker einbeziehen" }
            TrimSliderRow { objectName: "slider"; width: 400; from: 0; to: 10 }
        }
    }

    TestCase {
        name: "Focus"
        when: windowShown

        function init() {
            TestSupport.resetEnvironment()
            LanguageRule.setOverride("de-DE")
        }
        function cleanup() {
            LanguageRule.setOverride(null)
        }

        function shownRings(item, list) {
            list = list || []
            if (!item.visible)
                return list
            if (item.objectName === "focusRing")
                list.push(item)
            for (let i = 0; i < item.children.length; ++i)
                shownRings(item.children[i], list)
            return list
        }
        function ringOf(control) {
            for (let i = 0; i < control.children.length; ++i)
                if (control.children[i].objectName === "focusRing")
                    return control.children[i]
            return null
        }

        // Through the whole window: each Tab's control shows its ring, none other does.
        function test_tabThroughTheWindow_data() {
            return [{ tag: "Pre-Production", side: 0 }, { tag: "Archiving", side: 1 }]
        }
        function test_tabThroughTheWindow(data) {
            const window = createTemporaryObject(windowComponent, root)
            window.viewModel.selectedWorkflow = data.side
            waitForRendering(window)
            window.forceActiveFocus()
            const seen = []
            for (let i = 0; i < 14; ++i) {
                keyClick(Qt.Key_Tab)
                const focused = root.Window.activeFocusItem
                verify(focused !== null)
                if (seen.indexOf(focused) >= 0)
                    break
                seen.push(focused)
                const rings = shownRings(window)
                compare(rings.length, 1, "Tab " + (i + 1) + " to " + focused + " shows " + rings.length + " rings")
                verify(rings[0].control === focused, "the ring is another control's")
                verify(rings[0].width > focused.width && rings[0].height > focused.height)
            }
            verify(seen.length >= 5, seen.length + " controls")
        }

        function test_eachControl_data() {
            return ["bordered", "prominent", "standard", "save", "link", "info", "toggle", "slider"].map(
                (name) => ({ tag: name, name: name }))
        }
        function test_eachControl(data) {
            const column = createTemporaryObject(controlsComponent, root)
            waitForRendering(column)
            let control = findChild(column, data.name)
            if (data.name === "slider")
                control = control.slider
            const ring = ringOf(control)
            verify(ring !== null)
            verify(!ring.visible)
            mouseClick(control, 5, control.height / 2)
            if (control.activeFocus)
                verify(!ring.visible, "a click shows no ring")
            column.forceActiveFocus()
            control.forceActiveFocus(Qt.TabFocusReason)
            verify(ring.visible)
            verify(Qt.colorEqual(ring.border.color, Theme.focusRing))
            keyClick(Qt.Key_Tab)
            verify(!ring.visible)
        }
    }
}
