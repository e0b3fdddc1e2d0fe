import QtQuick

// What a role panel shows while no document gives it roles: the film symbol and
// "Keine Rollen gefunden. Bitte FCPXML laden.", in the panel's two greys.
Column {
    id: state
    property color symbolColor: Theme.textTertiary
    property color textColor: Theme.textSecondary

    topPadding: 20
    bottomPadding: 20
    spacing: 8
    Icon {
        name: "film.stack"
        size: 32
        color: state.symbolColor
        anchors.horizontalCenter: parent.horizontalCenter
    }
    Text {
        objectName: "emptyText"
        width: parent.width
        text: Lang.t("Keine Rollen gefunden. Bitte FCPXML laden.", "No roles found. Please load FCPXML.")
        font: Theme.captionFont
        color: state.textColor
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
