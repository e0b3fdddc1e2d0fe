pragma Singleton
import QtQuick

// The help sheets' lists, each in the language of the moment it is asked for.
QtObject {
    function chapterMarkerHelpBullets() {
        return Lang.t(["Die App liest alle Kapitelmarker aus deiner FCPXML-Datei", "Du erhältst eine strukturierte Liste mit Timestamps und Kapitel-Namen", "Diese Zeitstempel können direkt in YouTube, Podcast-Apps oder andere Plattformen kopiert werden"],
                      ["The app reads all chapter markers from your FCPXML file", "You get a structured list with timestamps and chapter names", "These timestamps can be copied directly into YouTube, podcast apps or other platforms"])
    }
    function videoDescriptionHelpBullets() {
        return Lang.t(["Hinterlege deinen Standard-Beschreibungstext in 2 Sprachen unter → Einstellungen", "Installiere die Titel NOTRIX1 & 2 unter → Einstellungen", "Den/die Titel ziehst Du unter die Timeline. Die App erkennt sie und liest deren Textinhalt aus", "Füge die individuelle Videobeschreibung als Text in 2 Sprachen in die Titel ein", "Du kannst auch nur eine Sprache nutzen → nutze dann YouTube Beschreibung 1 und NOTRIX1", "Die App liest den Text aus NOTRIX1 / NOTRIX2 und exportiert eine/zwei .txt-Datei(en) — fertig ist die YouTube-Videobeschreibung"],
                      ["Store your standard description text in 2 languages under → Settings", "Install the NOTRIX1 & 2 titles under → Settings", "Drag the title(s) below the timeline. The app recognizes them and reads their text content", "Add your individual video description as text in 2 languages into the titles", "You can also use just one language → in that case use YouTube Description 1 and NOTRIX1", "The app reads the text from NOTRIX1 / NOTRIX2 and exports one/two .txt file(s) — your YouTube video description is ready"])
    }
    function bothFunctionsHelpBullets() {
        return Lang.t(["Wenn die Funktion Kapitel und Videobeschreibung aktiviert ist, fügt die App sogar zwischen beide Texte automatisch eine Kapitel-Liste mit Timestamps ein"],
                      ["If both the CHAPTERS and Video Description functions are activated, the app automatically inserts a chapter list with timestamps between the two text blocks"])
    }
    function bypassMaterialHelpBullets() {
        return Lang.t(["ProRes RAW, BRAW, R3D, ARRIRAW", "CinemaDNG, DNG-Sequenzen", "Image Sequences", "Sony XAVC mit PCM-Audio", "Material mit unbekanntem Codec", "Clips mit Speed-Ramps oder Frame-Hold", "Clips mit J-Cut/L-Cut + Transitions", "Material mit Verwendungsquote > 70%"],
                      ["ProRes RAW, BRAW, R3D, ARRIRAW", "CinemaDNG, DNG sequences", "Image Sequences", "Sony XAVC with PCM audio", "Material with unknown codec", "Clips with speed ramps or frame hold", "Clips with J-Cut/L-Cut + Transitions", "Material with usage rate > 70%"])
    }
    function untouchedMaterialHelpBullets() {
        return Lang.t(["Audio-Files (mp3, wav, caf, m4a)", "Bilder, Grafiken, FCP-Generatoren", "Compound Clips", "Multicam-Clips"],
                      ["Audio files (mp3, wav, caf, m4a)", "Images, graphics, FCP generators", "Compound Clips", "Multicam Clips"])
    }
    function recommendedWorkflowHelpSteps() {
        return Lang.t(["1. FCPXML aus FCP exportieren", "2. App ausführen (Archivierung)", "3. Neues Projekt in FCP importieren", "4. Original aufbewahren bis verifiziert", "5. Erst nach Verifikation Original archivieren"],
                      ["1. Export FCPXML from FCP", "2. Run app (Archiving)", "3. Import new project into FCP", "4. Keep original until verified", "5. Archive original only after verification"])
    }
    function colorGradingRoleHelpBullets() {
        return Lang.t(["Die App liest Deine Video-Rollen ein", "Du ziehst einen Effekt \".moef\" auf eine Rolle [presets funktionieren nicht!]", "Beim Export wird der Effekt auf ALLE Clips dieser Rolle angewendet", "Die Zuordnung wird gespeichert"],
                      ["The app reads your video roles", "You drag a \".moef\" effect onto a role [presets don't work!]", "On export, the effect is applied to ALL clips of that role", "The app remembers your assignment"])
    }
    function trimmingBenefitsHelpBullets() {
        return Lang.t(["Identifikation der verwendeten Sequenzen", "Ungenutzte Bereiche werden entfernt", "Weniger Speicherbedarf, schnelleres Rendern in FCPX"],
                      ["Identifies the sequences used", "Unused sections are removed", "Reduced storage requirements, faster rendering in FCPX"])
    }
    function trimParametersHelpBullets() {
        return Lang.t(["Puffer: Wie viele Sekunden davor/danach zusätzlich behalten werden.", "Min. Segment: Mindestlänge des Originalclips, damit er überhaupt getrimmt wird. Ist der Originalclip kürzer als dieser Wert, bleibt er unverändert. Schützt kurze Clips vor unnötigem Re-Encoding."],
                      ["Trim handles: How many additional seconds to keep before and after.", "Min. Segment: The minimum length of the original clip required for it to be trimmed at all. If the original clip is shorter than this value, it remains unchanged. This prevents short clips from being unnecessarily re-encoded."])
    }
}
