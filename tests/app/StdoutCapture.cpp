/*
 * Sends the process's standard output into a temporary file and returns it as lines. current()
 * reads while the capture goes on; restore() puts the old descriptor back and keeps the lines for
 * later calls.
 */
#include "StdoutCapture.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace collatix::test {

StdoutCapture::StdoutCapture() {
    QByteArray name = QFile::encodeName(QDir::temp().filePath(QStringLiteral("collatix-stdout-XXXXXX")));
    m_file = ::mkstemp(name.data());
    if (m_file < 0)
        return;
    ::unlink(name.constData());
    // Text buffered before the capture would otherwise land in the file.
    std::fflush(stdout);
    m_saved = ::dup(STDOUT_FILENO);
    ::dup2(m_file, STDOUT_FILENO);
}

StdoutCapture::~StdoutCapture() {
    restore();
}

namespace {
QStringList readLines(int file) {
    QByteArray captured;
    char buffer[4096];
    off_t offset = 0;
    // pread() leaves the file offset alone, which standard output shares, so reading does not move
    // where the next output goes.
    for (ssize_t n; (n = ::pread(file, buffer, sizeof buffer, offset)) > 0; offset += n)
        captured.append(buffer, n);
    return QString::fromUtf8(captured).split(u'\n', Qt::SkipEmptyParts);
}
} // namespace

QStringList StdoutCapture::current() const {
    if (m_saved < 0)
        return m_lines;
    std::fflush(stdout);
    return readLines(m_file);
}

void StdoutCapture::restore() {
    if (m_saved < 0)
        return;
    // Flushed before the switch, so the last captured text still reaches the file.
    std::fflush(stdout);
    ::dup2(m_saved, STDOUT_FILENO);
    ::close(m_saved);
    m_saved = -1;
    m_lines = readLines(m_file);
    ::close(m_file);
    m_file = -1;
}

QStringList StdoutCapture::lines() {
    restore();
    return m_lines;
}

} // namespace collatix::test
