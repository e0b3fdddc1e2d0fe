import QtQuick
import QtTest
import QtQuick.Controls
import Collatix

// The theme's button styles, the group box and the info button.
Item {
    id: root
    width: 400
    height: 300

    ProminentButtonStyle { id: prominent; text: "Save"; x: 10; y: 10 }
    StandardButtonStyle { id: standard; text: "Copy"; x: 10; y: 80 }
    InfoButton { id: info; x: 10; y: 140 }
    CustomGroupBoxStyle { id: emptyBox; x: 200; y: 10; width: 150 }

    TestCase {
        name: "Styles"
        when: windowShown

        function cleanup() {
            LanguageRule.setOverride(null)
            prominent.isEnabled = true
            standard.enabled = true
        }

        function test_prominent_data() {
            return [
                { tag: "enabled", isEnabled: true, fill: Qt.rgba(0, 122 / 255, 1, 1), opacity: 1.0, pressedScale: 0.98 },
                { tag: "disabled", isEnabled: false, fill: Qt.rgba(70 / 255, 70 / 255, 75 / 255, 1), opacity: 0.7, pressedScale: 1.0 }
            ]
        }
        function test_prominent(data) {
            prominent.isEnabled = data.isEnabled
            verify(Qt.colorEqual(prominent.background.color, data.fill), String(prominent.background.color))
            compare(prominent.opacity, data.opacity)
            compare(prominent.background.radius, 8)
            compare(prominent.leftPadding, 20)
            compare(prominent.topPadding, 10)
            verify(Qt.colorEqual(prominent.contentItem.color, "white"))
            mousePress(prominent)
            tryCompare(prominent, "scale", data.pressedScale)
            mouseRelease(prominent)
            tryCompare(prominent, "scale", 1.0)
        }

        function test_standard_data() {
            return [
                { tag: "enabled", enabled: true, opacity: 1.0, pressedScale: 0.98 },
                { tag: "disabled", enabled: false, opacity: 0.5, pressedScale: 1.0 }
            ]
        }
        function test_standard(data) {
            standard.enabled = data.enabled
            verify(Qt.colorEqual(standard.background.color, Qt.rgba(81 / 255, 83 / 255, 81 / 255, 1)))
            compare(standard.background.radius, 4)
            compare(standard.leftPadding, 12)
            compare(standard.topPadding, 6)
            // The fill is the same either way; only Qt's dimming tells them apart.
            compare(standard.opacity, data.opacity)
            mousePress(standard)
            tryCompare(standard, "scale", data.pressedScale)
            mouseRelease(standard)
            tryCompare(standard, "scale", 1.0)
        }

        function test_infoButtonHelpText_data() {
            return [
                { tag: "German", language: "de-DE", text: "Mehr Informationen anzeigen" },
                { tag: "German for Switzerland", language: "de-CH", text: "Mehr Informationen anzeigen" },
                { tag: "English", language: "en-US", text: "Show more information" },
                { tag: "no language", language: "", text: "Show more information" }
            ]
        }
        function test_infoButtonHelpText(data) {
            LanguageRule.setOverride(data.language)
            compare(info.helpText, data.text)
            compare(info.ToolTip.text, data.text)
            compare(info.contentItem.name, "info.circle")
            compare(info.contentItem.size, 16)
        }

        function test_infoButtonSwitchesLanguageWithoutRestart() {
            LanguageRule.setOverride("de")
            compare(info.helpText, "Mehr Informationen anzeigen")
            LanguageRule.setOverride("en")
            compare(info.helpText, "Show more information")
        }

        function test_emptyGroupBox() {
            verify(emptyBox.height >= 2 * emptyBox.padding)
            verify(Qt.colorEqual(emptyBox.color, Theme.backgroundSecondary))
            compare(emptyBox.border.width, 1)
            verify(Qt.colorEqual(emptyBox.border.color, "white"))
            compare(emptyBox.radius, 8)
        }
    }
}
