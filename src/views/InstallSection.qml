import QtQuick
import Collatix

// Whether the title templates and the default effect are installed, and their
// installers.
SettingsSection {
    id: section
    property bool busy: false
    signal installTitles()
    signal installEffect()

    title: Lang.t("Titel und Effekte installieren", "Install Titles and Effects")
    symbol: "doc.badge.gearshape"
    outlineColor: Theme.accentBlue

    Column {
        width: parent.width
        spacing: 8
        Text {
            width: parent.width
            text: Lang.t("Installiert NOTRIX1 und NOTRIX2 Motion-Titel für YouTube-Beschreibungen.",
                         "Installs NOTRIX1 and NOTRIX2 Motion titles for YouTube descriptions.")
            font: Theme.smallFont
            color: Theme.textSecondary
            wrapMode: Text.Wrap
        }
        InstallRow {
            objectName: "titlesRow"
            width: parent.width
            installed: InstallerService.templatesInstalled
            buttonText: Lang.t("NOTRIX Titel installieren", "Install NOTRIX Titles")
            busy: section.busy
            onInstallRequested: section.installTitles()
        }
    }
    Divider { width: parent.width }
    Column {
        width: parent.width
        spacing: 8
        Text {
            width: parent.width
            text: Lang.t("Installiert den Standard-Effekt für kostenlose Color-Grading Features.",
                         "Installs the default effect for free color grading features.")
            font: Theme.smallFont
            color: Theme.textSecondary
            wrapMode: Text.Wrap
        }
        InstallRow {
            objectName: "effectRow"
            width: parent.width
            installed: InstallerService.defaultEffectInstalled
            buttonText: Lang.t("Standard-Effekt installieren", "Install Default Effect")
            busy: section.busy
            onInstallRequested: section.installEffect()
        }
    }
}
