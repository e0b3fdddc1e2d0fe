#pragma once

#include "model/Rational.h"

#include <QString>
#include <optional>
#include <pugixml.hpp>
#include <vector>

namespace collatix {

// What the time rewrite decided for one timeline clip of a cut asset: its new times, or
// that its start lies outside every segment and it stays as it is.
struct ClipRetime {
    // One time of the clip or of a child: where it was and where it goes; none where it
    // lies outside every segment and stays.
    struct Move {
        pugi::xml_node element;
        Rational from;
        std::optional<Rational> to;
    };

    QString assetID;
    pugi::xml_node clip;
    Rational oldStart;
    std::optional<Rational> newStart; // none: the clip keeps every time
    std::vector<Move> laneOffsets;    // connected children, moved by the start's difference
    std::optional<Move> audioStart;
    std::vector<Move> markers;
    std::optional<Rational> speedFactor; // a linear speed: the time map is written anew
    Rational newDuration;
};

} // namespace collatix
