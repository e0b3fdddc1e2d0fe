#pragma once

#include "archive/TrimPlan.h"

#include <QString>
#include <optional>
#include <vector>

namespace collatix {

// How one plan is cut: by stream copy or by re-encoding, in one piece or in segment
// files joined after.
struct CutDecision {
    // One ffmpeg run: the range it cuts, where (a segment file; empty for a cut in one
    // piece, which is written under its temporary name) and what the log calls it.
    struct Piece {
        TrimPlan::Segment segment;
        QString target;
        QString label;
    };

    QString assetID;
    QString source;
    bool streamCopy = false;
    std::optional<QString> audioCodec; // for the stream copy
    std::vector<Piece> pieces;
};

} // namespace collatix
