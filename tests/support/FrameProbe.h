#pragma once

#include "model/Rational.h"

#include <QString>
#include <vector>

namespace collatix::test {

// Media whose every frame carries its own number, and the reading of which frame a
// file shows at a given time: the ground truth of the frame tests.
struct FrameProbe {
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 36;

    // The number of each frame is drawn as 16 black or white bars (bit b at x = 4b..4b+3).
    // ProRes 4444 with PCM audio that passes the stream-copy test.
    static bool makeCodedProRes4444(const QString& path, double seconds, const QString& rate);
    // H.264 with B-frames and AAC audio, as cameras and editors write it.
    static bool makeCodedH264(const QString& path, double seconds, const QString& rate);

    struct Frames {
        std::vector<Rational> times; // presentation times in seconds, ascending
        std::vector<int> numbers;    // the number drawn in each frame
    };
    // Decodes every video frame of the file (empty on failure, with a warning).
    static Frames read(const QString& path);
    // The frame shown at time t: the last one whose time is not after t; -1 before the first.
    static int indexAt(const Frames& frames, const Rational& t);
};

} // namespace collatix::test
