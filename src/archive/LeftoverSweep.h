#pragma once

#include <QString>
#include <QStringList>

namespace collatix {

// What an interrupted run left behind, removed by a later run's start.
namespace LeftoverSweep {

// Removes what an interrupted run left under temporary names in the bundle and its
// Media folder; returns the names removed.
QStringList removeLeftovers(const QString& bundle);
// Removes the bundle lock files in the output folder that no process holds (those of
// killed runs); their names.
QStringList removeUnheldLocks(const QString& outputFolder);

} // namespace LeftoverSweep

} // namespace collatix
