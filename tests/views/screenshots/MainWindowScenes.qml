import QtQuick

// The main window: empty, loaded, each side, a run under way with the overlay, a
// failed run with its log link, the write-permission alert, refused drops and a
// document that does not load, and controls reached by Tab; also on a notebook's
// 1366x768 screen (its window 743 high under a window manager's frame).
QtObject {
    readonly property var both: [[900, 1120], [800, 900]]
    readonly property var withNotebook: [[900, 1120], [800, 900], [900, 743]]
    readonly property var scenes: [
        { name: "window-empty-preproduction", sizes: both, component: emptyPre },
        { name: "window-empty-archiving", sizes: both, component: emptyArchive },
        { name: "window-loaded-preproduction", sizes: withNotebook, component: loadedPre },
        { name: "window-loaded-archiving", sizes: withNotebook, component: loadedArchive },
        { name: "window-loaded-archiving-end", sizes: [[900, 743]], component: loadedArchiveEnd },
        { name: "window-loaded-archiving-end", sizes: [[800, 900]], component: loadedArchiveEnd },
        { name: "window-processing", sizes: both, component: processing },
        { name: "window-error", sizes: both, component: failed },
        { name: "window-permission-alert", sizes: both, component: permission },
        { name: "window-focus", sizes: both, component: focus },
        { name: "window-focus-remove", sizes: both, component: focusRemove },
        { name: "window-focus-effect", sizes: both, component: focusEffect },
        { name: "window-focus-segment", sizes: both, component: focusSegment },
        { name: "window-focus-start", sizes: [[900, 743]], component: focusStart },
        { name: "window-document-refused", sizes: withNotebook, component: documentRefused },
        { name: "window-document-broken", sizes: withNotebook, component: documentBroken },
        { name: "window-effect-refused", sizes: withNotebook, component: effectRefused }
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
    property Component focusRemove: Component { MainWindowScene { state: "focus"; focusName: "removeEffect"; side: 0 } }
    property Component focusEffect: Component { MainWindowScene { state: "focus"; focusName: "dropZone"; side: 0 } }
    property Component focusSegment: Component { MainWindowScene { state: "focus"; focusName: "segment1"; side: 1 } }
    property Component focusStart: Component { MainWindowScene { state: "focus"; focusName: "archiveButton"; side: 1 } }
    property Component documentRefused: Component { MainWindowScene { state: "document refused"; side: 0 } }
    property Component documentBroken: Component { MainWindowScene { state: "document broken"; side: 0 } }
    property Component effectRefused: Component { MainWindowScene { state: "effect refused"; side: 0 } }
}
