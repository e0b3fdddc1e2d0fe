import QtQuick
import Collatix

// The four help sheets of the panels and the window, at the top and scrolled to
// the end.
QtObject {
    readonly property var scenes: [
        { name: "help-roles", sizes: [[800, 700]], component: roles },
        { name: "help-roles-end", sizes: [[800, 700]], component: rolesEnd },
        { name: "help-description", sizes: [[800, 700]], component: description },
        { name: "help-description-end", sizes: [[800, 700]], component: descriptionEnd },
        { name: "help-trimming", sizes: [[800, 700]], component: trimming },
        { name: "help-trimming-end", sizes: [[800, 700]], component: trimmingEnd },
        { name: "help-limitations", sizes: [[800, 700]], component: limitations },
        { name: "help-limitations-end", sizes: [[800, 700]], component: limitationsEnd }
    ]
    property Component roles: Component { HelpSheetScene { sheet: Component { RolesInfoPopupView {} } } }
    property Component rolesEnd: Component { HelpSheetScene { atEnd: true; sheet: Component { RolesInfoPopupView {} } } }
    property Component description: Component { HelpSheetScene { sheet: Component { VideoDescriptionInfoPopupView {} } } }
    property Component descriptionEnd: Component { HelpSheetScene { atEnd: true; sheet: Component { VideoDescriptionInfoPopupView {} } } }
    property Component trimming: Component { HelpSheetScene { sheet: Component { ClipTrimmingInfoPopupView {} } } }
    property Component trimmingEnd: Component { HelpSheetScene { atEnd: true; sheet: Component { ClipTrimmingInfoPopupView {} } } }
    property Component limitations: Component { HelpSheetScene { sheet: Component { LimitationsPopupView {} } } }
    property Component limitationsEnd: Component { HelpSheetScene { atEnd: true; sheet: Component { LimitationsPopupView {} } } }
}
