#pragma once

// Drives a run's coroutine to its end for a measurement, as the tests do.

#include "../tests/support/TaskWait.h"

#include <utility>

namespace bench {

inline void finish(QCoro::Task<> task) {
    collatix::test::waitForTask(std::move(task));
}

} // namespace bench
