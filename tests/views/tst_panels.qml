import QtQuick
import QtTest
import Collatix
import CollatixTest

// The panels in the window over a real view model: the role grids, the archive's
// ticks and selection buttons, the trim sliders and the description switches.
Item {
    id: root
    width: 900
    height: 1120

    Component {
        id: windowComponent
        WindowFixture {}
    }

    TestCase {
        name: "Panels"
        when: windowShown

        property var window: null
        property var viewModel: null

        function init() {
            TestSupport.resetEnvironment()
            LanguageRule.setOverride("de-DE")
        }
        function open(side, roles) {
            window = createTemporaryObject(windowComponent, root)
            viewModel = window.viewModel
            if (roles) {
                const dir = TestSupport.temporaryFolder()
                viewModel.loadFile(TestSupport.writeDocument(dir + "/Reise.fcpxml", roles))
            }
            viewModel.selectedWorkflow = side
            waitForRendering(window)
        }
        function part(name, within) {
            const found = findChild(within || window, name)
            verify(found !== null, "no " + name)
            return found
        }
        function cards(panel) {
            const grid = part("roleGrid", part(panel))
            const list = []
            for (let i = 0; i < grid.children.length; ++i)
                if (grid.children[i].name !== undefined)
                    list.push(grid.children[i])
            return list
        }

        function test_roleGrid_data() {
            const rows = []
            for (const panel of ["colorGradingView", "archivingRoleGroupView"])
                for (const count of [1, 2, 3])
                    rows.push({ tag: panel + " " + count, panel: panel, side: panel === "colorGradingView" ? 0 : 1,
                                roles: ["A", "B", "C"].slice(0, count) })
            return rows
        }
        function test_roleGrid(data) {
            open(data.side, data.roles)
            const grid = part("roleGrid", part(data.panel))
            const shown = cards(data.panel)
            compare(shown.length, data.roles.length)
            const column = (grid.width - 12) / 2
            for (let i = 0; i < shown.length; ++i) {
                compare(shown[i].name, data.roles[i])
                compare(shown[i].width, column)
                // Left to right, two to a row: an odd last card sits on the left.
                compare(shown[i].x, i % 2 === 0 ? 0 : column + 12)
                if (i % 2 === 1)
                    compare(shown[i].y, shown[i - 1].y)
                if (i >= 2)
                    verify(shown[i].y > shown[i - 2].y)
            }
            verify(!part("emptyState", part(data.panel)).visible)
        }

        function test_archiveTickReactsToItsSymbolOnly() {
            open(1, ["A", "B"])
            const card = cards("archivingRoleGroupView")[0]
            mouseClick(part("roleName", card))
            mouseClick(part("clipCount", card))
            mouseClick(card, card.width - 10, card.height / 2)
            compare(viewModel.includedRoles, ["A", "B"])
            compare(part("checkMark", card).symbol, "checkmark.square.fill")

            mouseClick(part("checkMark", card))
            compare(viewModel.includedRoles, ["B"])
            const unticked = cards("archivingRoleGroupView")[0]
            compare(part("checkMark", unticked).symbol, "square")
            compare(part("checkMark", unticked).symbolColor, Theme.textSecondary)
            // The colour-grading check marks are another matter.
            verify(TestSupport.modelValue(viewModel.videoRoleList, 0, "isEnabled"))

            mouseClick(part("checkMark", unticked))
            compare(viewModel.includedRoles, ["A", "B"])
            compare(part("checkMark", cards("archivingRoleGroupView")[0]).symbolColor, Theme.accentGreen)
        }

        function test_colorGradingCheckMark() {
            open(0, ["A", "B"])
            mouseClick(part("checkMark", cards("colorGradingView")[1]))
            verify(!TestSupport.modelValue(viewModel.videoRoleList, 1, "isEnabled"))
            tryVerify(() => part("checkMark", cards("colorGradingView")[1]).symbol === "square")
            compare(viewModel.includedRoles, ["A", "B"])
            mouseClick(part("checkMark", cards("colorGradingView")[1]))
            verify(TestSupport.modelValue(viewModel.videoRoleList, 1, "isEnabled"))
            tryVerify(() => part("checkMark", cards("colorGradingView")[1]).symbol === "checkmark.square.fill")
        }

        function test_selectNoneAndAll() {
            open(1, ["A", "B", "C"])
            mouseClick(part("selectNone"))
            compare(viewModel.includedRoles, [])
            for (const card of cards("archivingRoleGroupView"))
                compare(part("checkMark", card).symbol, "square")
            mouseClick(part("selectAll"))
            compare(viewModel.includedRoles, ["A", "B", "C"])
            for (const card of cards("archivingRoleGroupView"))
                compare(part("checkMark", card).symbol, "checkmark.square.fill")
        }

        function test_noRolesNoSelectionButtons() {
            open(1)
            verify(part("emptyState", part("archivingRoleGroupView")).visible)
            verify(!part("selectAll").visible)
            verify(!part("roleGrid", part("archivingRoleGroupView")).visible)
        }

        function test_sliderEnds_data() {
            return [
                { tag: "handles", row: "bufferRow", property: "buffer", key: "buffer", from: 5, to: 30 },
                { tag: "minimum segment", row: "minSegmentRow", property: "minSegment", key: "minSegment", from: 15, to: 60 }
            ]
        }
        function test_sliderEnds(data) {
            open(1)
            const row = part(data.row)
            const slider = row.slider
            const y = slider.height / 2
            const seen = []
            const record = () => seen.push(viewModel[data.property])
            viewModel[data.property + "Changed"].connect(record)
            // A drag from the middle to past the left end, then past the right end.
            mousePress(slider, slider.width / 2, y)
            for (let x = slider.width / 2; x >= -40; x -= 7)
                mouseMove(slider, x, y)
            const duringDrag = seen.length
            compare(viewModel[data.property], data.from)
            for (let x = -40; x <= slider.width + 40; x += 9)
                mouseMove(slider, x, y)
            mouseRelease(slider, slider.width + 40, y)
            viewModel[data.property + "Changed"].disconnect(record)
            verify(duringDrag > 2, "no live writes while dragging")
            compare(viewModel[data.property], data.to)
            compare(TestSupport.storedSetting(data.key), data.to)
            compare(part("valueText", row).text, data.to + "s")
            for (const value of seen) {
                compare(value, Math.round(value), "not whole: " + value)
                verify(value >= data.from && value <= data.to)
            }
        }

        function test_outOfRangeStoredValue_data() {
            return [
                { tag: "above", value: 40, text: "40s", moved: 29 },
                { tag: "below", value: 2.5, text: "2s", moved: 6 },
                { tag: "infinite", value: Infinity, text: "–", moved: 29 },
                { tag: "not a number", value: NaN, text: "–", moved: 6 }
            ]
        }
        function test_outOfRangeStoredValue(data) {
            open(1)
            viewModel.buffer = data.value
            waitForRendering(window)
            const row = part("bufferRow")
            compare(part("valueText", row).text, data.text)
            // Shown at an end of the slider, but kept until the knob moves.
            wait(50)
            compare(isNaN(data.value) ? isNaN(viewModel.buffer) : viewModel.buffer === data.value, true)
            row.slider.forceActiveFocus()
            keyClick(data.moved > 10 ? Qt.Key_Left : Qt.Key_Right)
            compare(viewModel.buffer, data.moved)
            compare(part("valueText", row).text, data.moved + "s")
        }

        function test_switchesByTheirLabels_data() {
            return [
                { tag: "chapter markers by label", toggle: "chapterMarkersToggle", property: "exportChapterMarkers", on: "toggleLabel" },
                { tag: "chapter markers by box", toggle: "chapterMarkersToggle", property: "exportChapterMarkers", on: "box" },
                { tag: "description by label", toggle: "videoDescriptionToggle", property: "exportVideoDescription", on: "toggleLabel" },
                { tag: "description by box", toggle: "videoDescriptionToggle", property: "exportVideoDescription", on: "box" }
            ]
        }
        function test_switchesByTheirLabels(data) {
            open(0)
            const toggle = part(data.toggle)
            verify(!viewModel[data.property])
            mouseClick(part(data.on, toggle))
            verify(viewModel[data.property])
            compare(TestSupport.storedSetting(data.property), true)
            verify(toggle.isOn)
            compare(part("box", toggle).color, Theme.accentBlue)
            compare(part("box", toggle).border.width, 0)
            mouseClick(part(data.on, toggle))
            verify(!viewModel[data.property])
            compare(part("box", toggle).border.width, 1)
        }
    }
}
