import QtQuick

// Help on the YouTube description workflow.
InfoPopupFrame {
    sheetWidth: 700
    sheetHeight: 650
    title: Lang.t("YouTube-Videobeschreibung", "YouTube Video Description")

    intro: Lang.t("Generiert eine formatierte Textdatei mit Kapitelmarkern und/oder zweisprachiger Videobeschreibung.",
                  "Generates a formatted text file with chapter markers and/or bilingual video description.")
    HelpBulletSection {
        heading: Lang.t("FUNKTION KAPITELMARKER", "CHAPTER MARKERS FUNCTION")
        items: HelpTexts.chapterMarkerHelpBullets()
    }
    HelpBulletSection {
        heading: Lang.t("FUNKTION VIDEOBESCHREIBUNG", "VIDEO DESCRIPTION FUNCTION")
        items: HelpTexts.videoDescriptionHelpBullets()
    }
    HelpBulletSection {
        heading: Lang.t("BEIDE FUNKTIONEN AUSGEWÄHLT", "BOTH FUNCTIONS SELECTED")
        items: HelpTexts.bothFunctionsHelpBullets()
    }
    HelpExampleBox {
        heading: Lang.t("BEISPIEL-AUSGABE", "EXAMPLE OUTPUT")
        text: Lang.t("🎬 Willkommen zu meinem Video über..\n\nKapitel:\n00:00 Intro\n02:30 Hauptteil\n"
                     + "05:45 Making-Of\n08:20 Outro\n\n🌍 Mehr Infos auf meiner Website...",
                     "🎬 Welcome to my video about..\n\nChapters:\n00:00 Intro\n02:30 Main part\n"
                     + "05:45 Making-Of\n08:20 Outro\n\n🌍 More info on my website...")
    }
}
