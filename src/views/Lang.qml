pragma Singleton
import QtQuick
import Collatix

// The language rule for texts: German when the first preferred language begins
// with "de". Bindings that call t() follow a change of the rule.
QtObject {
    readonly property bool german: LanguageRule.german
    function t(germanText, englishText) {
        return german ? germanText : englishText
    }
}
