pragma Singleton
import QtQuick

// The one dark look: named colours and fonts. Sizes are pixels, one pixel a point.
QtObject {
    // The platform's standard colours, fixed to their dark-appearance values.
    readonly property color systemBlue: "#0a84ff"
    readonly property color systemRed: "#ff453a"
    readonly property color systemGreen: "#30d158"
    readonly property color systemOrange: "#ff9f0a"
    readonly property color systemGray: "#8e8e93"
    readonly property color white: "#ffffff"
    readonly property color black: "#000000"

    readonly property color backgroundPrimary: Qt.rgba(28 / 255, 28 / 255, 30 / 255, 1)
    readonly property color backgroundSecondary: Qt.rgba(44 / 255, 44 / 255, 46 / 255, 1)
    readonly property color preProductionBackground: Qt.rgba(25 / 255, 39 / 255, 64 / 255, 1)
    readonly property color archivingBackground: Qt.rgba(46 / 255, 18 / 255, 17 / 255, 1)
    readonly property color textPrimary: Qt.rgba(1, 1, 1, 1)
    readonly property color textSecondary: Qt.rgba(174 / 255, 174 / 255, 178 / 255, 1)
    readonly property color textTertiary: Qt.rgba(142 / 255, 142 / 255, 147 / 255, 1)
    readonly property color panelTitle: Qt.rgba(1, 1, 1, 1)
    readonly property color accentBlue: systemBlue
    readonly property color accentRed: systemRed
    readonly property color accentGreen: systemGreen
    readonly property color prominentButtonFill: Qt.rgba(0, 122 / 255, 1, 1)
    readonly property color prominentButtonDisabledFill: Qt.rgba(70 / 255, 70 / 255, 75 / 255, 1)
    readonly property color standardButtonFill: Qt.rgba(81 / 255, 83 / 255, 81 / 255, 1)
    readonly property color buttonLabel: white
    // The keyboard focus ring around a control.
    readonly property color focusRing: Qt.rgba(10 / 255, 132 / 255, 1, 0.85)
    // Lines between sections, as the platform draws its dividers on dark ground.
    readonly property color divider: Qt.rgba(1, 1, 1, 0.1)

    readonly property string fontFamily: "Inter"
    readonly property string monospaceFamily: "DejaVu Sans Mono"
    readonly property font titleFont: Qt.font({ family: fontFamily, pixelSize: 20, weight: Font.DemiBold })
    readonly property font headlineFont: Qt.font({ family: fontFamily, pixelSize: 16, weight: Font.DemiBold })
    readonly property font bodyFont: Qt.font({ family: fontFamily, pixelSize: 15 })
    readonly property font labelFont: Qt.font({ family: fontFamily, pixelSize: 14 })
    readonly property font captionFont: Qt.font({ family: fontFamily, pixelSize: 13 })
    readonly property font smallFont: Qt.font({ family: fontFamily, pixelSize: 11 })

    // Measures the window's files share.
    readonly property int sideMargin: 40     // a side's content from the window's edges
    readonly property int sectionSpacing: 20 // between a side's sections, and above and below them
    readonly property int cardPadding: 8     // inside a role card
    readonly property int cardRadius: 4

    // A colour of the theme at another opacity.
    function tint(color, alpha) {
        return Qt.rgba(color.r, color.g, color.b, alpha)
    }

    // The platform's system font at a size, default weight.
    function systemFont(size) {
        return Qt.font({ family: fontFamily, pixelSize: size })
    }
}
