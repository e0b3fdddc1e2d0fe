/*
 * Picks between a German and an English text by the first preferred language, where an override
 * set beforehand wins over the system's list.
 */
#include "platform/Language.h"

#include <QLocale>

namespace collatix {

namespace {
std::optional<QString>& overrideSlot() {
    static std::optional<QString> slot;
    return slot;
}
} // namespace

QString Language::firstPreferred() {
    if (overrideSlot())
        return *overrideSlot();
    return QLocale::system().uiLanguages().value(0);
}

bool Language::prefersGerman() {
    // A prefix test, so "de", "de-DE" and "de-AT" all count.
    return firstPreferred().startsWith(QLatin1String("de"));
}

QString Language::choose(const QString& german, const QString& english) {
    return prefersGerman() ? german : english;
}

void Language::setOverride(std::optional<QString> language) {
    overrideSlot() = std::move(language);
}

} // namespace collatix
