import QtQuick

// The choosers: the document's, the output folder's and the two installers', each a
// QFileDialog window of its own.
QtObject {
    readonly property var scenes: [
        { name: "chooser-document", sizes: [[900, 1120]], component: document },
        { name: "chooser-output", sizes: [[900, 1120]], component: output },
        { name: "chooser-titles", sizes: [[900, 1120]], component: titles },
        { name: "chooser-effect", sizes: [[900, 1120]], component: effect }
    ]
    property Component document: Component { ChooserScene { kind: "document" } }
    property Component output: Component { ChooserScene { kind: "output" } }
    property Component titles: Component { ChooserScene { kind: "titles" } }
    property Component effect: Component { ChooserScene { kind: "effect" } }
}
