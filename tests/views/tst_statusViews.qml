import QtQuick
import QtTest
import Collatix
import CollatixTest

// The status line under a workflow button and the processing overlay.
Item {
    id: root
    width: 900
    height: 700

    property int openLogCalls: 0

    InlineStatusView { id: statusView; width: 400; onOpenLogRequested: root.openLogCalls += 1 }
    Component { id: windowModelComponent; WindowModel {} }
    Component { id: watchingStatusComponent; InlineStatusView { width: 400 } }
    Component {
        id: overlayComponent
        ProcessingOverlayView { anchors.fill: parent }
    }

    TestCase {
        name: "StatusViews"
        when: windowShown

        function part(item, name) {
            return findChild(item, name)
        }

        function init() {
            statusView.status = TestSupport.actionStatus(3)
            statusView.archiveReport = undefined
            statusView.offersLog = false
            statusView.hint = ""
            root.openLogCalls = 0
        }

        // Why the workflow cannot start stands under the status, and the line makes room for it.
        function test_hint() {
            const plain = statusView.implicitHeight
            verify(!part(statusView, "hint").visible)
            statusView.hint = "Der Zielordner liegt im Projekt-Bundle /x/Reise.fcpxmld; bitte wähle einen Ordner außerhalb"
            verify(part(statusView, "hint").visible)
            compare(part(statusView, "hint").text, statusView.hint)
            verify(statusView.implicitHeight > plain)
            verify(part(statusView, "notRun").visible)
        }

        function test_notExecuted_data() {
            return [{ tag: "without report", report: false }, { tag: "with report", report: true }]
        }
        function test_notExecuted(data) {
            if (data.report)
                statusView.archiveReport = TestSupport.archiveReport(1000, 500)
            verify(part(statusView, "notRun").visible)
            verify(!part(statusView, "success").visible)
            verify(!part(statusView, "sizeLine").visible)
        }

        function test_success_data() {
            const now = new Date()
            return [
                { tag: "just now", date: now, relative: "gerade eben" },
                { tag: "three minutes", date: new Date(now.getTime() - 3 * 60000 - 5000), relative: "vor 3 Min" },
                { tag: "two hours", date: new Date(now.getTime() - 2 * 3600000 - 5000), relative: "vor 2 Std" }
            ]
        }
        function test_success(data) {
            statusView.status = TestSupport.actionStatus(0, data.date)
            verify(part(statusView, "success").visible)
            const line = part(statusView, "lastRun").text
            verify(line.startsWith("zuletzt: "), line)
            verify(line.endsWith(", " + data.relative), line)
            verify(!part(statusView, "note").visible)
            verify(!part(statusView, "sizeLine").visible)
        }

        function test_successWithNoteAndReport() {
            statusView.status = TestSupport.actionStatus(1, new Date(), "2 Quellen nicht verfügbar")
            statusView.archiveReport = TestSupport.archiveReport(2400000000, 610000000)
            verify(part(statusView, "note").visible)
            compare(part(statusView, "note").text, "2 Quellen nicht verfügbar")
            compare(part(statusView, "note").font.pixelSize, 11)
            verify(part(statusView, "sizeLine").visible)
            verify(part(statusView, "sizeLine").text.endsWith(" → Ersparnis 74.6%"))
        }

        // An archive that lacks media never shows the green check.
        function test_incompleteWarns() {
            statusView.status = TestSupport.actionStatus(4, new Date(), "2 Medien offline – nicht im Archiv")
            statusView.archiveReport = TestSupport.archiveReport(0, 0)
            verify(part(statusView, "success").visible)
            verify(part(statusView, "sizeLine").visible)
            compare(part(statusView, "successIcon").name, "exclamationmark.triangle.fill")
            verify(Qt.colorEqual(part(statusView, "successIcon").color, Theme.systemOrange))
            compare(part(statusView, "note").text, "2 Medien offline – nicht im Archiv")
            verify(Qt.colorEqual(part(statusView, "note").color, Theme.systemOrange))
        }

        function test_errorHidesReportAndOffersLog_data() {
            return [{ tag: "without action", action: false }, { tag: "with action", action: true }]
        }
        function test_errorHidesReportAndOffersLog(data) {
            statusView.status = TestSupport.actionStatus(2, new Date(), "Fehler aufgetreten")
            statusView.archiveReport = TestSupport.archiveReport(1000, 500)
            if (data.action)
                statusView.offersLog = true
            verify(part(statusView, "failure").visible)
            compare(part(statusView, "errorMessage").text, "Fehler aufgetreten")
            verify(Qt.colorEqual(part(statusView, "errorMessage").color, Theme.accentRed))
            verify(!part(statusView, "sizeLine").visible)
            const link = part(statusView, "openLog")
            compare(link.visible, data.action)
            if (data.action) {
                compare(link.text, "Log öffnen")
                verify(link.contentItem.font.underline)
                mouseClick(link)
                compare(root.openLogCalls, 1)
            }
        }

        // A failure that carries its reason wraps inside the line, and the log link stays in it.
        function test_longFailureWrapsAndKeepsTheLogLink() {
            statusView.offersLog = true
            statusView.status = TestSupport.actionStatus(2, new Date(),
                "Fehler aufgetreten: A.mov, B.mov ist offline; das bestehende Archiv in "
                + "/Volumes/Projekte/out/archiv_Interview_Staffel_1_.fcpxmld bleibt unverändert")
            const message = part(statusView, "errorMessage")
            const link = part(statusView, "openLog")
            verify(message.lineCount > 1, "lines " + message.lineCount + " width " + message.width + " view " + statusView.width)
            const messageRight = message.mapToItem(statusView, message.width, 0).x
            const linkRight = link.mapToItem(statusView, link.width, 0).x
            verify(messageRight <= statusView.width, "message ends at " + messageRight)
            verify(linkRight <= statusView.width, "link ends at " + linkRight)
            tryVerify(() => statusView.implicitHeight >= message.height + 8, 1000, "the line grows with its message")
        }

        // The relative time counts to the view's "now".
        function test_relativeTimeCountsToNow_data() {
            return [{ tag: "30 s", seconds: 30, relative: "gerade eben" },
                    { tag: "3 min", seconds: 181, relative: "vor 3 Min" },
                    { tag: "2 h", seconds: 7201, relative: "vor 2 Std" }]
        }
        function test_relativeTimeCountsToNow(data) {
            const view = createTemporaryObject(watchingStatusComponent, root)
            const date = new Date(2026, 2, 1, 14, 5, 0)
            view.status = TestSupport.actionStatus(0, date)
            view.now = new Date(date.getTime() + data.seconds * 1000)
            verify(part(view, "lastRun").text.endsWith(", " + data.relative), part(view, "lastRun").text)
        }

        // Any change of the view model reads the time again, not only a new status.
        function test_relativeTimeFollowsTheViewModel() {
            const windowModel = createTemporaryObject(windowModelComponent, root)
            const view = createTemporaryObject(watchingStatusComponent, root,
                                               { changeSource: windowModel.viewModel })
            view.clock.interval = 60000
            const date = new Date(view.clock.now.getTime() - 59900)
            view.status = TestSupport.actionStatus(0, date)
            compare(part(view, "lastRun").text.split(", ").pop(), "gerade eben")
            // The minute is over; without a change the line keeps the time it read.
            tryVerify(function() { return Date.now() - date.getTime() >= 60000 }, 5000)
            compare(part(view, "lastRun").text.split(", ").pop(), "gerade eben")
            windowModel.viewModel.buffer = windowModel.viewModel.buffer + 1
            compare(part(view, "lastRun").text.split(", ").pop(), "vor 1 Min")
        }

        // A line left on screen is read again at least once a minute.
        function test_relativeTimeRefreshesOnItsOwn() {
            const view = createTemporaryObject(watchingStatusComponent, root)
            verify(view.clock.interval <= 60000, view.clock.interval)
            view.status = TestSupport.actionStatus(0, new Date(Date.now() - 59500))
            compare(part(view, "lastRun").text.split(", ").pop(), "gerade eben")
            view.clock.interval = 100
            tryCompare(part(view, "lastRun"), "text", part(view, "lastRun").text.replace("gerade eben", "vor 1 Min"),
                       3000)
        }

        function test_textsStayGermanInEnglish() {
            LanguageRule.setOverride("en-US")
            verify(part(statusView, "notRun").children[1].text === "noch nicht ausgeführt")
            LanguageRule.setOverride(null)
        }

        function test_overlayProgress_data() {
            return [
                { tag: "none", progress: false },
                { tag: "zero items", progress: true, current: 0, total: 0, count: "0 von 0", value: 0 },
                { tag: "partial", progress: true, current: 3, total: 12, count: "3 von 12", value: 0.25 },
                { tag: "full", progress: true, current: 7, total: 7, count: "7 von 7", value: 1 }
            ]
        }
        function test_overlayProgress(data) {
            const overlay = createTemporaryObject(overlayComponent, root, { status: "Clips schneiden..." })
            if (data.progress)
                overlay.progress = TestSupport.processingProgress(data.current, data.total, "Clips schneiden")
            compare(part(overlay, "statusText").text, "Clips schneiden...")
            compare(part(overlay, "progressSection").visible, data.progress)
            if (!data.progress)
                return
            compare(part(overlay, "phaseLabel").text, "Clips schneiden")
            compare(part(overlay, "countText").text, data.count)
            compare(part(overlay, "progressBar").value, data.value)
            compare(part(overlay, "progressBar").width, 200)
        }

        function test_overlayLongStatusWrapsInsideCard() {
            const longText = "Trim & Archivierung wird ausgeführt... ".repeat(12)
            const overlay = createTemporaryObject(overlayComponent, root, { status: longText })
            const card = part(overlay, "card")
            const text = part(overlay, "statusText")
            verify(text.lineCount > 1)
            compare(text.horizontalAlignment, Text.AlignHCenter)
            verify(card.width <= 400 + 80, card.width)
            verify(text.width <= 400)
            const small = createTemporaryObject(overlayComponent, root, { status: "Kurz" })
            verify(part(small, "card").height < card.height)
        }

        // The card's text stack is padded 40 on either side inside its 400: a long
        // status wraps at 320, centred in the card.
        function test_overlayTextPadding() {
            const longText = "Trim & Archivierung wird ausgeführt... ".repeat(12)
            const overlay = createTemporaryObject(overlayComponent, root, { status: longText })
            const card = part(overlay, "card")
            const text = part(overlay, "statusText")
            waitForRendering(overlay)
            verify(text.width <= 320, text.width)
            verify(text.width > 280, text.width)
            fuzzyCompare(card.width, 480, 1)
            const left = text.mapToItem(card, 0, 0).x
            fuzzyCompare(left, 80 + (320 - text.width) / 2, 1)
        }
    }
}
