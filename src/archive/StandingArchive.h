#pragma once

#include "archive/MediumIdentity.h"

#include <QString>
#include <vector>

namespace collatix {

// What the archive standing at a bundle's name already holds, read without changing it.
namespace StandingArchive {

// The media of the archive standing at bundle that lie in the bundle.
std::vector<MediumIdentity> media(const QString& bundle);
// Both regular files (a link at copy is not followed) of the same size and bytes.
bool sameContent(const QString& copy, const QString& source);

} // namespace StandingArchive

} // namespace collatix
