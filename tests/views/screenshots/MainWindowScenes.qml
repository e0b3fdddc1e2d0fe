import QtQuick

// The main window: empty, loaded, each side, a run under way with the overlay, a
// failed run with its log link and the write-permission alert.
QtObject {
    readonly property var both: [[900, 1120], [800, 900]]
    readonly property var scenes: [
        { name: "window-empty-preproduction", sizes: both, component: emptyPre },
        { name: "window-empty-archiving", sizes: both, component: emptyArchive },
        { name: "window-loaded-preproduction", sizes: both, component: loadedPre },
        { name: "window-loaded-archiving", sizes: both, component: loadedArchive },
        { name: "window-loaded-archiving-end", sizes: [[800, 900]], component: loadedArchiveEnd },
        { name: "window-processing", sizes: both, component: processing },
        { name: "window-error", sizes: both, component: failed },
        { name: "window-permission-alert", sizes: both, component: permission },
        { name: "window-focus", sizes: both, component: focus }
    ]
    property Component emptyPre: Component { MainWindowScene { state: "empty"; side: 0 } }
    property Component emptyArchive: Component { MainWindowScene { state: "empty"; side: 1 } }
    property Component loadedPre: Component { MainWindowScene { state: "loaded"; side: 0 } }
    property Component loadedArchive: Component { MainWindowScene { state: "loaded"; side: 1 } }
    property Component loadedArchiveEnd: Component { MainWindowScene { state: "loaded"; side: 1; scrolled: true } }
    property Component processing: Component { MainWindowScene { state: "processing"; side: 1; scrolled: true } }
    property Component failed: Component { MainWindowScene { state: "error"; side: 0; scrolled: true } }
    property Component permission: Component { MainWindowScene { state: "permission"; side: 1 } }
    property Component focus: Component { MainWindowScene { state: "focus"; side: 1 } }
}
