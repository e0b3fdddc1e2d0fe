import QtQuick

// Help on trimming clips and its two parameters.
InfoPopupFrame {
    sheetWidth: 650
    sheetHeight: 550
    title: Lang.t("Clips kürzen", "Trim Clips")

    intro: Lang.t("Diese Funktion analysiert deine FCPXML-Datei und schneidet ungenutzte Teile aus den Videodateien heraus.",
                  "This feature analyzes your FCPXML file and trims unused portions from the video files.")
    HelpBulletSection {
        heading: Lang.t("ARBEITSWEISE", "HOW IT WORKS")
        items: HelpTexts.trimmingBenefitsHelpBullets()
    }
    HelpBulletSection {
        heading: Lang.t("PARAMETER", "PARAMETERS")
        items: HelpTexts.trimParametersHelpBullets()
    }
    HelpParagraph {
        note: true
        text: Lang.t("Beachte: Proxy Dateien werden weder bearbeitet noch ins neue Projekt kopiert.",
                     "Note: Proxy files are neither edited nor copied to the new project.")
    }
}
