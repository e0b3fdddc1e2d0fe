import QtQuick

// Help on the YouTube description workflow.
HelpSheet {
    sheetWidth: 700
    sheetHeight: 650
    title: Lang.t("YouTube-Videobeschreibung", "YouTube Video Description")

    HelpParagraph {
        text: Lang.t("Generiert eine formatierte Textdatei mit Kapitelmarkern und/oder zweisprachiger Videobeschreibung.",
                     "Generates a formatted text file with chapter markers and/or bilingual video description.")
    }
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
        text: Lang.t(["🎬 Willkommen zu meinem Video über..", "", "Kapitel:", "00:00 Intro", "02:30 Hauptteil",
                      "05:45 Making-Of", "08:20 Outro", "", "🌍 Mehr Infos auf meiner Website..."].join("\n"),
                     ["🎬 Welcome to my video about..", "", "Chapters:", "00:00 Intro", "02:30 Main part",
                      "05:45 Making-Of", "08:20 Outro", "", "🌍 More info on my website..."].join("\n"))
    }
}
