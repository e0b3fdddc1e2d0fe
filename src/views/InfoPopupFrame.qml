import QtQuick

// A help sheet that opens with a paragraph on what the function does; its sections
// follow.
HelpSheet {
    property alias intro: introParagraph.text

    HelpParagraph { id: introParagraph }
}
