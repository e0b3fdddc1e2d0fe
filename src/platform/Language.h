#pragma once

#include <QString>
#include <optional>

namespace collatix {

// The system's first preferred language, and the rule that picks German or English.
struct Language {
    // The first of the system's preferred languages ("" when the list is empty).
    static QString firstPreferred();
    // German when the first preferred language begins with "de", decided at each call.
    static bool prefersGerman();
    static QString choose(const QString& german, const QString& english);
    // Tests set a language here; std::nullopt returns to the system's.
    static void setOverride(std::optional<QString> language);
};

} // namespace collatix
