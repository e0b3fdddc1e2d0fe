import QtQuick
import QtTest
import Collatix

// The four help sheets through the one sheet presenter: size, texts in both
// languages, scrolling, and every way of closing.
Item {
    id: root
    width: 1000
    height: 900

    Component { id: videoDescription; VideoDescriptionInfoPopupView {} }
    Component { id: limitations; LimitationsPopupView {} }
    Component { id: roles; RolesInfoPopupView {} }
    Component { id: trimming; ClipTrimmingInfoPopupView {} }

    SheetPresenter { id: presenter }

    TestCase {
        name: "HelpSheets"
        when: windowShown

        function cleanup() {
            presenter.close()
            tryCompare(presenter, "visible", false)
            LanguageRule.setOverride(null)
        }

        function open(component) {
            presenter.present(component)
            tryCompare(presenter, "opened", true)
            // The sections are laid out at the next frame.
            waitForRendering(presenter.sheetItem)
            return presenter.sheetItem
        }

        function bulletTexts(sheet) {
            const texts = []
            function walk(item) {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    if (child.objectName === "bulletItem")
                        texts.push(child.text)
                    walk(child)
                }
            }
            walk(sheet)
            return texts
        }

        function sheets() {
            return [
                { tag: "video description", component: videoDescription, width: 700, height: 650,
                  de: "YouTube-Videobeschreibung", en: "YouTube Video Description", bullets: 10 },
                { tag: "limitations", component: limitations, width: 700, height: 600,
                  de: "Einschränkungen der Trim-Funktion", en: "Trim Function Limitations", bullets: 17 },
                { tag: "roles", component: roles, width: 600, height: 500,
                  de: "Effekte pro Video-Rolle", en: "Effects per Video Role", bullets: 4 },
                { tag: "clip trimming", component: trimming, width: 650, height: 550,
                  de: "Clips kürzen", en: "Trim Clips", bullets: 5 }
            ]
        }

        function test_sizeAndTitles_data() { return sheets() }
        function test_sizeAndTitles(data) {
            LanguageRule.setOverride("de-CH")
            let sheet = open(data.component)
            compare(sheet.width, data.width)
            compare(sheet.height, data.height)
            compare(findChild(sheet, "sheetTitle").text, data.de)
            compare(findChild(sheet, "closeButton").text, "Schließen")
            compare(bulletTexts(sheet).length, data.bullets)
            presenter.close()
            tryCompare(presenter, "visible", false)
            LanguageRule.setOverride("en-DE")
            sheet = open(data.component)
            compare(findChild(sheet, "sheetTitle").text, data.en)
            compare(findChild(sheet, "closeButton").text, "Close")
        }

        function test_closing_data() {
            return [{ tag: "close symbol" }, { tag: "close button" }, { tag: "Return" }, { tag: "Escape" }]
        }
        function test_closing(data) {
            const sheet = open(limitations)
            if (data.tag === "close symbol")
                mouseClick(findChild(sheet, "closeIcon"))
            else if (data.tag === "close button")
                mouseClick(findChild(sheet, "closeButton"))
            else if (data.tag === "Return")
                keyClick(Qt.Key_Return)
            else
                keyClick(Qt.Key_Escape)
            tryCompare(presenter, "visible", false)
        }

        function test_freshAtEveryOpening() {
            let sheet = open(roles)
            findChild(sheet, "scrollArea").contentY = 40
            sheet.objectName = "touched"
            presenter.close()
            tryCompare(presenter, "visible", false)
            sheet = open(roles)
            compare(sheet.objectName, "")
            compare(findChild(sheet, "scrollArea").contentY, 0)
        }

        function test_contentScrollsUnderFixedRows() {
            const sheet = open(limitations)
            const scroll = findChild(sheet, "scrollArea")
            const title = findChild(sheet, "titleRow")
            verify(scroll.contentHeight > scroll.height, scroll.contentHeight + " " + scroll.height)
            const titleY = title.mapToItem(sheet, 0, 0).y
            scroll.contentY = scroll.contentHeight - scroll.height
            compare(title.mapToItem(sheet, 0, 0).y, titleY)
            verify(scroll.contentY > 0)
        }

        // Every block below the one before it, 20 apart; in each section the body
        // (list, paragraph or example box) 8 below its heading and inside its block;
        // every text at its full height. Both languages, every sheet.
        function test_blocksLaidOut_data() {
            const rows = []
            for (const sheet of sheets())
                for (const language of ["de-DE", "en-US"])
                    rows.push({ tag: sheet.tag + ", " + language, component: sheet.component, language: language })
            return rows
        }
        function test_blocksLaidOut(data) {
            LanguageRule.setOverride(data.language)
            const sheet = open(data.component)
            waitForRendering(sheet)
            const blocks = findChild(sheet, "blocks")
            const top = (item) => item.mapToItem(blocks, 0, 0).y
            const bottom = (item) => top(item) + item.height
            let previous = null
            let sections = 0
            for (let i = 0; i < blocks.children.length; ++i) {
                const block = blocks.children[i]
                if (!block.visible)
                    continue
                if (previous !== null)
                    fuzzyCompare(top(block) - bottom(previous), 20, 1,
                                 "block " + i + " at " + top(block) + ", the one before ends at " + bottom(previous))
                previous = block
                if (block.contentHeight !== undefined)
                    verify(block.height >= block.contentHeight - 0.5, "paragraph " + i + " cut")
                const heading = findChild(block, "sectionHeading")
                if (!heading)
                    continue
                sections += 1
                const body = findChild(block, "sectionList") || findChild(block, "sectionText")
                             || findChild(block, "sectionBox")
                verify(body !== null, "section " + heading.text + " without a body")
                verify(heading.height >= heading.contentHeight - 0.5, heading.text + " cut")
                fuzzyCompare(heading.height, heading.contentHeight, 1, heading.text + " higher than its lines")
                fuzzyCompare(top(heading), top(block), 0.5, heading.text)
                fuzzyCompare(top(body) - bottom(heading), 8, 1,
                             heading.text + ": body at " + top(body) + ", heading ends at " + bottom(heading))
                verify(bottom(body) <= bottom(block) + 0.5, heading.text + ": body reaches past its section")
                for (let r = 0; r < body.children.length; ++r) {
                    const item = findChild(body.children[r], "bulletItem")
                    if (!item)
                        continue
                    verify(item.height >= item.contentHeight - 0.5, item.text + " cut")
                    verify(bottom(item) <= bottom(body) + 0.5, item.text + " below its list")
                }
            }
            verify(sections > 0)
        }

        // A sheet's scroll bar shows only while its content scrolls.
        function test_scrollBarOnlyWhenScrolling_data() { return sheets() }
        function test_scrollBarOnlyWhenScrolling(data) {
            const sheet = open(data.component)
            const area = findChild(sheet, "scrollArea")
            const bar = findChild(area, "scrollBar")
            compare(bar.visible, area.contentHeight > area.height + 0.5)
            // With room for all of it, nothing scrolls and no bar shows.
            area.contentHeight = area.height
            verify(!bar.visible)
        }

        function test_exampleTextLines() {
            LanguageRule.setOverride("en")
            const sheet = open(videoDescription)
            const lines = findChild(sheet, "exampleText").text.split("\n")
            compare(lines.length, 9)
            compare(lines[1], "")
            compare(lines[7], "")
            compare(lines[8], "🌍 More info on my website...")
        }

        function test_sameTextInBothLanguages() {
            LanguageRule.setOverride("de")
            const german = bulletTexts(open(limitations))
            presenter.close()
            tryCompare(presenter, "visible", false)
            LanguageRule.setOverride("")
            const english = bulletTexts(open(limitations))
            compare(german[0], "ProRes RAW, BRAW, R3D, ARRIRAW")
            compare(english[0], german[0])
            verify(german[1] !== english[1])
            compare(english[10], "Compound Clips")
            compare(english[12], "1. Export FCPXML from FCP")
        }
    }
}
