#pragma once

#include <QString>

namespace collatix {

// Internal diagnostics: one line on standard output, never into the processing log.
struct Diagnostics {
    static void print(const QString& line);
};

} // namespace collatix
