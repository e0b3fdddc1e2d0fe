import QtQuick
import QtQuick.Layouts

// Help on what the trim function leaves alone and how to work with it.
InfoPopupFrame {
    sheetWidth: 700
    sheetHeight: 600
    dividers: true
    title: Lang.t("Einschränkungen der Trim-Funktion", "Trim Function Limitations")

    intro: Lang.t("Die Funktion arbeitet mit Re-Encoding und hat strukturelle Eigenschaften, die du kennen solltest:",
                  "The function works with re-encoding and has structural properties you should know:")
    Divider { Layout.fillWidth: true }
    HelpTextSection {
        heading: Lang.t("FRAME-DRIFT", "FRAME DRIFT")
        text: Lang.t("Bei Long-GOP-Material (H.264/HEVC) kann an Schnittpunkten ein Versatz von 1-3 Frames auftreten. Dies ist eine technische Eigenschaft moderner Video-Codecs. Trim-Handles von 5 Sekunden machen den Versatz in der Timeline unsichtbar.",
                     "With Long-GOP material (H.264/HEVC), an offset of 1-3 frames can occur at cut points. This is a technical property of modern video codecs. Trim handles of 5 seconds make the offset invisible in the timeline.")
    }
    Divider { Layout.fillWidth: true }
    HelpTextSection {
        heading: "AUDIO"
        text: Lang.t("Audio-Spuren werden nicht getrimmt, sondern 1:1 kopiert. Multi-Spur-Audio bleibt unangetastet. Anhören kritischer Audio-Schnitte vor finalem Export wird empfohlen.",
                     "Audio tracks are not trimmed but copied 1:1. Multi-track audio remains untouched. Listening to critical audio cuts before final export is recommended.")
    }
    Divider { Layout.fillWidth: true }
    HelpBulletSection {
        heading: Lang.t("MATERIAL IM BYPASS-MODUS (volle Datei kopiert)", "MATERIAL IN BYPASS MODE (full file copied)")
        items: HelpTexts.bypassMaterialHelpBullets()
    }
    Divider { Layout.fillWidth: true }
    HelpBulletSection {
        heading: Lang.t("NICHT BEARBEITET WERDEN", "NOT TOUCHED")
        items: HelpTexts.untouchedMaterialHelpBullets()
    }
    Divider { Layout.fillWidth: true }
    HelpBulletSection {
        heading: Lang.t("EMPFOHLENER WORKFLOW", "RECOMMENDED WORKFLOW")
        items: HelpTexts.recommendedWorkflowHelpSteps()
    }
}
