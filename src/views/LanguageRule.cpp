/*
 * Passes the language choice between QML and Language; setOverride emits changed only after
 * storing it, so bindings read the new value.
 */
#include "LanguageRule.h"

#include "platform/Language.h"

namespace collatix {

bool LanguageRule::german() const {
    return Language::prefersGerman();
}

void LanguageRule::setOverride(const QVariant& language) {
    if (language.isNull() || !language.isValid())
        Language::setOverride(std::nullopt);
    else
        Language::setOverride(language.toString());
    emit changed();
}

} // namespace collatix
