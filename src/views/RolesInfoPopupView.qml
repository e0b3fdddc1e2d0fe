import QtQuick

// Help on colour grading by video role.
InfoPopupFrame {
    sheetWidth: 600
    sheetHeight: 500
    title: Lang.t("Effekte pro Video-Rolle", "Effects per Video Role")

    intro: Lang.t("Weise Final Cut Pro Effekte basierend auf Video-Rollen zu – ohne jeden Clip einzeln bearbeiten zu müssen.",
                  "Assign Final Cut Pro effects based on video roles – without having to edit each clip individually.")
    HelpBulletSection {
        heading: Lang.t("FUNKTION", "HOW IT WORKS")
        items: HelpTexts.colorGradingRoleHelpBullets()
    }
    HelpTextSection {
        heading: Lang.t("BEISPIEL", "EXAMPLE")
        text: Lang.t("Du hast 50 GoPro-Clips, die alle das gleiche Color Grading brauchen? Ziehe den Effekt einmal auf die Rolle \"GoPro\" – fertig!",
                     "You have 50 GoPro clips that all need the same color grading? Drag the effect once onto the \"GoPro\" role – done!")
    }
    HelpParagraph {
        note: true
        text: Lang.t("Hinweis: Die Effekte werden in die FCPXML geschrieben. Wenn du das Projekt in Final Cut Pro öffnest, sind alle Effekte bereits zugewiesen.",
                     "Note: The effects are written into the FCPXML. When you open the project in Final Cut Pro, all effects are already assigned.")
    }
}
