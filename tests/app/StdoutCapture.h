#pragma once

#include <QStringList>

namespace collatix::test {

// Sends standard output to a temporary file from construction until lines() is
// called, for checking the diagnostics the application prints.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // The lines printed so far, while the capture goes on.
    QStringList current() const;
    // Ends the capture (once) and returns every line printed meanwhile.
    QStringList lines();

private:
    void restore();
    int m_saved = -1;
    int m_file = -1;
    QStringList m_lines;
};

} // namespace collatix::test
