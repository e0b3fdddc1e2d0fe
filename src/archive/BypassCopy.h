#pragma once

#include "model/LogLine.h"

#include <QString>
#include <cstdint>
#include <exception>
#include <optional>
#include <pugixml.hpp>

namespace collatix {

// The copy of the media nothing cuts, as values: what the phase found, what it decided
// for each asset and what came of it, and the log lines each of them makes.
namespace BypassCopy {

// What the phase found before it copies.
struct Phase {
    bool sandboxed = false;
    QString mediaFolder;
    bool folderExists = false;
    std::optional<QString> writeFailure; // none: the write test passed
    std::size_t candidates = 0;
};

// What the phase decided for one asset.
struct Decision {
    enum class Kind {
        noSource, // no media src: passed over without a line
        present,  // the source's own copy is there (or was taken over from the standing archive)
        copy,
    };
    Kind kind = Kind::noSource;
    QString assetID;
    QString src;        // as the document holds it
    QString sourcePath; // where it resolves
    bool local = false; // a local regular file that cp may read
    bool sourceExists = false;
    QString fileName; // the source's
    QString name;     // in Media
    QString target;
    bool replaces = false; // something that is not the source's copy stands at the name
};

// What the phase did, counted.
struct Tally {
    std::int64_t copied = 0;
    std::int64_t present = 0;
    std::int64_t failed = 0;
    std::int64_t handled = 0;
};

LogLines openingLines(const Phase& phase);
// Before the copy: the skip, or the copy about to run.
LogLines decisionLines(const Decision& decision);
// After the copy: its success, or its failure with the error's details.
LogLines outcomeLines(const Decision& decision, const std::exception* failure);
LogLines closingLines(const Tally& tally);
// An error's description, and its domain and details where it has them.
LogLines failureLines(const std::exception& failure);

} // namespace BypassCopy

} // namespace collatix
