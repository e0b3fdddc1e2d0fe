import QtQuick
import Collatix

// An address shown as itself: a link that opens it when it is a web address,
// plain text otherwise.
Item {
    id: view
    property string address: ""
    readonly property bool isLink: LinkOpener.isLink(address)

    implicitWidth: isLink ? link.implicitWidth : plain.implicitWidth
    implicitHeight: isLink ? link.implicitHeight : plain.implicitHeight

    LinkButton {
        id: link
        objectName: "link"
        visible: view.isLink
        width: Math.min(implicitWidth, view.width)
        text: view.address
        onClicked: LinkOpener.open(view.address)
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }
    Text {
        id: plain
        objectName: "plainAddress"
        visible: !view.isLink
        width: view.width
        text: view.address
        textFormat: Text.PlainText
        font: Theme.captionFont
        color: Theme.textSecondary
        wrapMode: Text.WrapAnywhere
    }
}
