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
            PlainIconButton { objectName: "icon"; symbol: "xmark.circle.fill" }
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

        // The names of the item and its parents up to the window's content, inner last.
        function pathOf(item) {
            const names = []
            for (let parent = item; parent; parent = parent.parent)
                if (parent.objectName.length > 0)
                    names.unshift(parent.objectName)
            return names.join("/")
        }
        function inSight(item, area) {
            const shown = area.mapToItem(null, 0, 0, area.width, area.height)
            const box = item.mapToItem(null, 0, 0, item.width, item.height)
            return box.y >= shown.y - 1 && box.y + box.height <= shown.y + shown.height + 1
        }
        // A window of a 1366x768 screen: every control a click reaches, Tab reaches, in
        // reading order, with its ring, and scrolled into sight.
        function test_tabReachesEveryControl_data() {
            return [
                { tag: "Pre-Production, loaded", side: 0, loaded: true, expected: [
                    "documentBox/removeButton", "outputBox/removeButton", "settingsButton", "segment0", "segment1",
                    "checkMark", "dropZone", "checkMark", "dropZone", "checkMark", "removeEffect",
                    "colorGradingView/startButton",
                    "chapterMarkersToggle", "videoDescriptionToggle", "youTubeDescriptionView/startButton"] },
                { tag: "Archiving, loaded", side: 1, loaded: true, expected: [
                    "documentBox/removeButton", "outputBox/removeButton", "settingsButton", "segment0", "segment1",
                    "limitationsButton", "checkMark", "checkMark", "checkMark", "selectAll", "selectNone",
                    "bufferRow/slider", "minSegmentRow/slider", "archiveButton"] },
                { tag: "empty", side: 1, loaded: false, expected: [
                    "documentBox/chooseButton", "outputBox/chooseButton", "settingsButton", "segment0", "segment1",
                    "bufferRow/slider", "minSegmentRow/slider"] }
            ]
        }
        function test_tabReachesEveryControl(data) {
            const window = createTemporaryObject(windowComponent, root, { width: 900, height: 743 })
            const viewModel = window.viewModel
            if (data.loaded) {
                const dir = TestSupport.temporaryFolder()
                viewModel.loadFile(TestSupport.writeDocument(dir + "/Reise.fcpxml", ["Interview", "B-Roll", "Drone"]))
                verify(TestSupport.writeText(dir + "/out/.keep", ""))
                viewModel.outputDirectory = dir + "/out"
                verify(TestSupport.writeText(dir + "/Warm.moef", "motion"))
                viewModel.assignEffect("Interview", "file://" + dir + "/Warm.moef")
                viewModel.exportChapterMarkers = true
            }
            viewModel.selectedWorkflow = data.side
            waitForRendering(window)
            const scrollArea = findChild(window, "scrollArea")
            window.forceActiveFocus()
            const seen = []
            const names = []
            for (let i = 0; i < 60; ++i) {
                keyClick(Qt.Key_Tab)
                const focused = root.Window.activeFocusItem
                verify(focused !== null)
                if (seen.indexOf(focused) >= 0)
                    break
                seen.push(focused)
                names.push(pathOf(focused))
                const ring = ringOf(focused)
                verify(ring !== null && ring.visible, pathOf(focused) + " shows no ring")
                if (pathOf(focused).indexOf("sideLoader/") >= 0)
                    tryVerify(() => inSight(focused, scrollArea), 1000, pathOf(focused) + " out of sight")
            }
            // Each named control once more, in this order ("box/control": a control of that box).
            const matches = (path, name) => {
                const parts = path.split("/")
                const wanted = name.split("/")
                return parts[parts.length - 1] === wanted[wanted.length - 1]
                    && wanted.every((part) => parts.indexOf(part) >= 0)
            }
            let at = 0
            for (const name of data.expected) {
                while (at < names.length && !matches(names[at], name))
                    ++at
                verify(at < names.length, name + " not reached in order: " + names.join(", "))
                ++at
            }
            // Reading order inside the side: down the side, left to right along a row;
            // a role card's controls one after another, down the card.
            const cardOf = (item) => {
                for (let parent = item; parent; parent = parent.parent)
                    if (parent.objectName === "roleCard")
                        return parent
                return item
            }
            const side = seen.filter((item) => pathOf(item).indexOf("sideLoader/") >= 0)
            for (let i = 1; i < side.length; ++i) {
                const oneCard = cardOf(side[i - 1]) === cardOf(side[i]) && cardOf(side[i]) !== side[i]
                const first = oneCard ? side[i - 1] : cardOf(side[i - 1])
                const second = oneCard ? side[i] : cardOf(side[i])
                const a = first.mapToItem(scrollArea.contentItem, 0, 0, first.width, first.height)
                const b = second.mapToItem(scrollArea.contentItem, 0, 0, second.width, second.height)
                const sameRow = !oneCard && b.y < a.y + a.height && a.y < b.y + b.height
                verify(sameRow ? b.x > a.x : b.y >= a.y, pathOf(side[i]) + " before " + pathOf(side[i - 1]))
            }
        }

        // Tab through the settings sheet on a 1366x768 screen: the sheet scrolls to each.
        function test_tabThroughTheSettingsSheet() {
            const window = createTemporaryObject(windowComponent, root, { width: 900, height: 743 })
            waitForRendering(window)
            window.viewModel.showSettings = true
            const sheets = window.content.sheets
            tryVerify(() => sheets.opened)
            const sheet = sheets.sheetItem
            const scrollArea = findChild(sheet, "scrollArea")
            verify(scrollArea.contentHeight > scrollArea.height)
            const seen = []
            for (let i = 0; i < 40; ++i) {
                keyClick(Qt.Key_Tab)
                const focused = root.Window.activeFocusItem
                if (seen.indexOf(focused) >= 0)
                    break
                seen.push(focused)
                if (pathOf(focused).indexOf("scrollArea/") >= 0)
                    tryVerify(() => inSight(focused, scrollArea), 1000, pathOf(focused) + " out of sight")
            }
            verify(seen.length >= 6, seen.length + " controls")
            verify(seen.some((item) => item.objectName === "closeButton"))
        }

        // The chosen segment is filled with the ring's blue: its ring must differ.
        function test_chosenSegmentRingStandsOut() {
            const window = createTemporaryObject(windowComponent, root)
            waitForRendering(window)
            const segment = findChild(window, "segment0")
            verify(segment.checked)
            segment.forceActiveFocus(Qt.TabFocusReason)
            const ring = ringOf(segment)
            verify(ring.visible)
            const fill = segment.background.color
            const ringColor = ring.border.color
            const distance = Math.abs(ringColor.r - fill.r) + Math.abs(ringColor.g - fill.g) + Math.abs(ringColor.b - fill.b)
            verify(distance > 0.5, "ring " + ringColor + " on " + fill)
            // The other segment keeps the blue ring on the dark track.
            const other = findChild(window, "segment1")
            other.forceActiveFocus(Qt.TabFocusReason)
            verify(Qt.colorEqual(ringOf(other).border.color, Theme.focusRing))
        }

        function test_sliderHomeAndEnd() {
            const column = createTemporaryObject(controlsComponent, root)
            const row = findChild(column, "slider")
            row.value = 5
            row.moved.connect((value) => row.value = value)
            row.slider.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_End)
            compare(row.value, 10)
            keyClick(Qt.Key_Home)
            compare(row.value, 0)
            keyClick(Qt.Key_Right)
            compare(row.value, 1)
        }

        function test_eachControl_data() {
            return ["bordered", "prominent", "standard", "save", "link", "info", "icon", "toggle", "slider"].map(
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
