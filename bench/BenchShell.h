#pragma once

// The reference commands of the benchmarks, run by hand through the shell so that they
// cost what a user's own command line costs.

#include <QString>

#include <cstdlib>
#include <string>

namespace bench {

// text as one single-quoted shell word.
inline std::string quoted(const QString& text) {
    QString q = text;
    q.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return ("'" + q + "'").toStdString();
}

// Runs command with no input and no output; true when it succeeded.
inline bool shell(const std::string& command) {
    return std::system(("( " + command + " ) </dev/null >/dev/null 2>&1").c_str()) == 0;
}

} // namespace bench
