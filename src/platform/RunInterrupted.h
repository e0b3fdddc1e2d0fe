#pragma once

#include "platform/PlatformError.h"

namespace collatix {

// A wait for a child that was cut short: the application is quitting, or the run was
// stopped (its window closes). The child was stopped and did not finish its work.
// Unlike other step failures it is never made up for by a fallback; it ends the whole
// run.
class RunInterrupted : public PlatformError {
public:
    enum class Cause { quit, stop };

    explicit RunInterrupted(const QString& program, Cause cause = Cause::quit);

    static const QString errorDomain;
};

} // namespace collatix
