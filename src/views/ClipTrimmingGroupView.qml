import QtQuick
import Collatix

// The archive's two trim parameters as sliders. The panel knows no view model: it
// shows `buffer` and `minimumSegmentDuration` and writes every move back into them,
// so the owner binds both ways.
WorkflowPanel {
    id: panel
    property real buffer: 10
    property real minimumSegmentDuration: 20
    // The window's sheet presenter, for the help sheet.
    property var sheets: null
    outline: Theme.accentRed

    PanelHeader {
        width: parent.width
        symbol: "scissors"
        title: Lang.t("Clips schneiden", "Trim Clips")
        sheets: panel.sheets
        sheet: Component { ClipTrimmingInfoPopupView {} }
    }
    Column {
        width: parent.width
        spacing: 12
        TrimSliderRow {
            objectName: "bufferRow"
            width: parent.width
            label: Lang.t("Puffer (Sekunden):", "Trim handles (seconds):")
            help: Lang.t("Wie viele Sekunden vor/nach jedem Clip behalten werden.",
                         "How many seconds to keep before/after each clip.")
            from: 5
            to: 30
            step: 1
            value: panel.buffer
            onMoved: (value) => panel.buffer = value
        }
        TrimSliderRow {
            objectName: "minSegmentRow"
            width: parent.width
            label: Lang.t("Min. Segment (Sekunden):", "Min. Segment (seconds):")
            help: Lang.t("Minimale Länge eines beibehaltenen Segments.", "Minimum length of a retained segment.")
            from: 15
            to: 60
            step: 1
            value: panel.minimumSegmentDuration
            onMoved: (value) => panel.minimumSegmentDuration = value
        }
    }
}
