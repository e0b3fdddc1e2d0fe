#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace collatix {

// The one way the program opens a file it reads as input (the mapping file, an effect
// preset, the FCPXML document). Only a regular file is read, after following links: a
// FIFO would block the window for ever, and a device such as /dev/zero never ends.
// The type is checked before the open (opening a device can have effects of its own)
// and again on the open file, which is opened without blocking, so a FIFO swapped in
// between never stalls. Every read is bounded by a limit that fits the file's kind.
class InputFile {
public:
    // Small files the program keeps or is handed: role_effects.json, effect presets.
    static constexpr qint64 kSmallFileLimit = qint64(4) * 1024 * 1024;

    class ReadError : public Error {
    public:
        enum class Reason { missing, notRegular, tooLarge, unreadable };
        // "Datei konnte nicht gelesen werden: <path> (<reason>)".
        ReadError(Reason reason, const QString& path, const QString& detail);
        Reason reason() const noexcept { return m_reason; }

    private:
        Reason m_reason;
    };

    // Opens the file for reading; throws ReadError when it is missing, not a regular
    // file, larger than limit bytes or cannot be opened.
    InputFile(const QString& path, qint64 limit);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The size when the file was opened.
    qint64 size() const { return m_size; }
    // Reads from offset into buffer, up to capacity bytes; the number of bytes read
    // (fewer at the end of the file). Throws ReadError when a read fails.
    qint64 read(char* buffer, qint64 capacity, qint64 offset = 0) const;
    // The whole file; throws ReadError when it has grown beyond the limit meanwhile.
    QByteArray readAll() const;

    // Opens, reads whole and closes.
    static QByteArray readAll(const QString& path, qint64 limit);
    const QString& path() const { return m_path; }
    // "mehr als 4 MB": a limit as the reasons show it, without the locale.
    static QString limitText(qint64 limit);
    // What a file of that mode is, as the reasons name it: "Ordner", "FIFO", ...
    static QString kindOf(mode_t mode);
    // "<stem>.unreadable-<yyyyMMdd-HHmmss>[-n].<ext>" beside path, not yet taken: where a
    // stored file that cannot be used is put aside before anything can overwrite it.
    static QString asideName(const QString& path);

private:
    QString m_path;
    qint64 m_limit = 0;
    qint64 m_size = 0;
    int m_descriptor = -1;
};

} // namespace collatix
