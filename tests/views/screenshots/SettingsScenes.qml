import QtQuick

// The settings sheet: at the top and at its end, the description editors open, the
// saved assignments with rows and with none, the install rows before and after an
// install, the installers' alerts, the log tail with every entry type and the ffmpeg
// notice.
QtObject {
    readonly property var both: [[900, 1120], [800, 900]]
    readonly property var scenes: [
        { name: "settings-top", sizes: both, component: top },
        { name: "settings-end", sizes: both, component: end },
        { name: "settings-editors-open", sizes: both, component: editors },
        { name: "settings-discard", sizes: both, component: discard },
        { name: "settings-assignments", sizes: both, component: assignments },
        { name: "settings-assignments-none", sizes: both, component: noAssignments },
        { name: "settings-install-not-installed", sizes: both, component: notInstalled },
        { name: "settings-install-installed", sizes: both, component: installed },
        { name: "settings-alert-success", sizes: both, component: successAlert },
        { name: "settings-alert-failure", sizes: both, component: failureAlert },
        { name: "settings-alert-cancel", sizes: both, component: cancelAlert },
        { name: "settings-alert-wrong-folder", sizes: both, component: wrongFolderAlert },
        { name: "settings-log", sizes: both, component: log },
        { name: "settings-log-hover", sizes: both, component: logHover },
        { name: "settings-ffmpeg", sizes: both, component: ffmpeg }
    ]
    property Component top: Component { SettingsScene { state: "top" } }
    property Component end: Component { SettingsScene { state: "end" } }
    property Component editors: Component { SettingsScene { state: "editors" } }
    property Component discard: Component { SettingsScene { state: "discard" } }
    property Component assignments: Component { SettingsScene { state: "assignments" } }
    property Component noAssignments: Component { SettingsScene { state: "noAssignments" } }
    property Component notInstalled: Component { SettingsScene { state: "notInstalled" } }
    property Component installed: Component { SettingsScene { state: "installed" } }
    property Component successAlert: Component { SettingsScene { state: "successAlert" } }
    property Component failureAlert: Component { SettingsScene { state: "failureAlert" } }
    property Component cancelAlert: Component { SettingsScene { state: "cancelAlert" } }
    property Component wrongFolderAlert: Component { SettingsScene { state: "wrongFolderAlert" } }
    property Component log: Component { SettingsScene { state: "log" } }
    property Component logHover: Component { SettingsScene { state: "logHover" } }
    property Component ffmpeg: Component { SettingsScene { state: "ffmpeg" } }
}
