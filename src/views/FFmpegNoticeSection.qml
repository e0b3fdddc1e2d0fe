import QtQuick
import Collatix

// The licence under which the program runs ffmpeg, where its text is, and where the
// source of the ffmpeg in use can be had.
SettingsSection {
    id: section
    // Fixed when the program is built; the licence's follows the ffmpeg in use.
    property string websiteAddress: "https://ffmpeg.org"
    property string licenseAddress: licence.licenseAddress()
    property string sourceAddress: "https://sources.debian.org/src/ffmpeg/"

    title: Lang.t("Lizenzrechtliche Nutzung von FFmpeg", "FFmpeg License Information")
    symbol: "info.circle.fill"
    outlineColor: Theme.accentRed

    FFmpegLicense { id: licence }

    Column {
        width: parent.width
        spacing: 12

        Text {
            objectName: "licenseNotice"
            width: parent.width
            text: {
                Lang.german // read again when the language changes
                return licence.notice()
            }
            font: Theme.captionFont
            color: Theme.textSecondary
            wrapMode: Text.Wrap
        }
        AddressLink { objectName: "websiteLink"; width: parent.width; address: section.websiteAddress }
        AddressLink { objectName: "licenseLink"; width: parent.width; address: section.licenseAddress }
        Text {
            objectName: "sourceNotice"
            width: parent.width
            topPadding: 8
            text: Lang.t("FFmpeg ist Eigentum seiner Entwickler.\n\nDer verwendete FFmpeg-Quellcode kann unter folgender Adresse heruntergeladen werden:",
                         "FFmpeg is property of its developers.\n\nThe FFmpeg source code used can be downloaded at:")
            font: Theme.captionFont
            color: Theme.textSecondary
            wrapMode: Text.Wrap
        }
        AddressLink { objectName: "sourceLink"; width: parent.width; address: section.sourceAddress }
    }
}
