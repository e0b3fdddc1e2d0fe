import QtQuick
import QtQuick.Controls

// The vertical scroll bar of a scroll area: shown while the content scrolls, and not
// at all (no full-length handle) where everything fits.
ScrollBar {
    objectName: "scrollBar"
    policy: size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
}
