#pragma once

#include <QString>

namespace collatix {

// The value text beside a trim slider.
struct TrimValueText {
    // Whole seconds, the fraction dropped toward zero, then "s": 12.9 reads "12s". A
    // value that is not finite or lies beyond the 64-bit range (only a hand-edited
    // setting gives one) reads as the placeholder.
    static QString formatSeconds(double seconds);
    static QString placeholder();
};

} // namespace collatix
