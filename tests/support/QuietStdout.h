#pragma once

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace collatix::test {

// Keeps what the code under test prints to standard output (the injector's
// diagnostics) out of the test output while it lives.
struct QuietStdout {
    int saved;
    QuietStdout() {
        std::fflush(stdout);
        saved = dup(STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;
};

} // namespace collatix::test
