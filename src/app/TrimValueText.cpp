#include "app/TrimValueText.h"

#include <cmath>
#include <cstdint>

namespace collatix {

QString TrimValueText::placeholder() {
    return QStringLiteral("–");
}

QString TrimValueText::formatSeconds(double seconds) {
    // 2^63 is exact as a double; every value below it truncates into an int64.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(seconds) || seconds >= limit || seconds < -limit)
        return placeholder();
    return QString::number(static_cast<std::int64_t>(std::trunc(seconds))) + QLatin1Char('s');
}

} // namespace collatix
