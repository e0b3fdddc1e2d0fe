import QtQuick
import Collatix
import QtQuick.Controls
import QtQuick.Layouts

// One trim parameter: its label, a slider in whole steps and the value text, with a
// help line under the slider. The slider writes only when the user moves it, so a
// stored value outside its range stays as it is until then.
Column {
    id: sliderRow
    property string label
    property string help
    property real value: 0
    property real from: 0
    property real to: 1
    property real step: 1
    // Every new position while the knob moves, also during a drag.
    signal moved(real value)
    readonly property alias slider: slider

    spacing: 4

    RowLayout {
        width: parent.width
        spacing: 8
        Text {
            objectName: "sliderLabel"
            Layout.preferredWidth: 160
            Layout.maximumWidth: 160
            text: sliderRow.label
            font: Theme.labelFont
            color: Theme.textPrimary
            wrapMode: Text.Wrap
        }
        Slider {
            id: slider
            objectName: "slider"
            Layout.fillWidth: true
            from: sliderRow.from
            to: sliderRow.to
            stepSize: sliderRow.step
            snapMode: Slider.SnapAlways
            live: true
            value: sliderRow.value
            onMoved: sliderRow.moved(value)
            // Home and End move the knob to the ends, as the arrows move it by a step.
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Home || event.key === Qt.Key_End) {
                    sliderRow.moved(event.key === Qt.Key_Home ? slider.from : slider.to)
                    event.accepted = true
                }
            }
            FocusRing { control: slider; radius: 6; inset: -1 }

            background: Rectangle {
                x: slider.leftPadding
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                implicitWidth: 200
                implicitHeight: 4
                width: slider.availableWidth
                height: implicitHeight
                radius: 2
                color: Qt.rgba(1, 1, 1, 0.15)
                Rectangle {
                    width: slider.visualPosition * parent.width
                    height: parent.height
                    radius: 2
                    color: Theme.accentRed
                }
            }
            handle: Rectangle {
                x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                implicitWidth: 18
                implicitHeight: 18
                radius: 9
                color: slider.pressed ? "#d8d8d8" : Theme.white
                border.width: 1
                border.color: Qt.rgba(0, 0, 0, 0.25)
            }
        }
        Text {
            objectName: "valueText"
            Layout.preferredWidth: 50
            Layout.maximumWidth: 50
            text: TrimValueText.secondsText(sliderRow.value)
            font: Theme.bodyFont
            color: Theme.textPrimary
            horizontalAlignment: Text.AlignRight
            elide: Text.ElideLeft
        }
    }
    Text {
        objectName: "helpLine"
        x: 160
        width: parent.width - 160
        text: sliderRow.help
        font: Theme.smallFont
        color: Theme.textTertiary
        wrapMode: Text.Wrap
    }
}
