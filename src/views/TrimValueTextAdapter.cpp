/*
 * Passes the seconds to TrimValueText and returns its text unchanged.
 */
#include "TrimValueTextAdapter.h"

#include "app/TrimValueText.h"

namespace collatix {

QString TrimValueTextAdapter::secondsText(double seconds) const {
    return TrimValueText::formatSeconds(seconds);
}

} // namespace collatix
