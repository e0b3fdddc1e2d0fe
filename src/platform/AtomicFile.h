#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <optional>

namespace collatix {

// A file written beside its target and renamed onto the target's name once every byte
// is written. Where the file system allows, it is written unnamed (O_TMPFILE) and linked
// in under a fresh name at the commit, so a kill leaves nothing; elsewhere it is named,
// its writer holds a lock on it while it writes, and the next writer in the folder
// removes it once no process holds it. QSaveFile follows a link at the target and replaces
// the file behind it; this one creates its temporary file exclusively (never through a
// link or over an existing file) and renames over the name itself, so a link standing
// there is replaced, not written through. A reader sees the old file or the whole new
// one. Final files are synced before the rename, temporary ones (a concat list) are not:
// on ext4 a sync also writes back every other file just written.
class AtomicFile : public QFile {
public:
    enum class Durability { final, temporary };

    explicit AtomicFile(const QString& path, Durability durability = Durability::final);
    ~AtomicFile() override; // an uncommitted temporary file is removed

    // Creates the temporary file beside the target; only write modes make sense.
    bool open(OpenMode mode) override;
    using QIODevice::write;

    // Flushes, syncs (final files), renames onto the target and syncs its folder. No value
    // on success, otherwise the file system's reason; on failure the temporary file is
    // removed and the target stays as it was.
    static std::optional<QString> commit(AtomicFile& file);
    // Writes bytes beside path as a commit would, and commits nothing: a write test that
    // leaves no name behind (or, without unnamed files, one the next writer removes).
    // No value when the folder takes the bytes, otherwise the reason.
    static std::optional<QString> tryWrite(const QString& path, const QByteArray& bytes);
    // Opens, writes and commits; no value on success, otherwise the reason.
    static std::optional<QString> write(const QString& path, const QByteArray& bytes,
                                        Durability durability = Durability::final);

    // The name of a temporary file for a target name: ".<name>.collatix-tmp-XXXXXX" and
    // the target's extension again, so a program that picks its format by the extension
    // (ffmpeg) sees the same one. Shortened to fit a file system's 255-byte names.
    static QString temporaryName(const QString& targetName);
    // The same with the process id of this process: ".<name>.collatix-tmp-XXXXXX-<pid>".
    static QString ownedTemporaryName(const QString& targetName);
    // True for a name either makes: what an interrupted run leaves behind.
    static bool isTemporaryName(const QString& name);
    // Removes the regular files in folder under names of ownedTemporaryName that no
    // process holds; returns their names.
    static QStringList removeOrphans(const QString& folder);
    // Creates an empty file with a fresh temporary name beside target, exclusively, and
    // returns its path; none and the reason in error when that fails.
    static std::optional<QString> createTemporaryBeside(const QString& target, QString* error,
                                                        int* code = nullptr);
    // rename(2): replaces what stands at target, a link included, never what it leads to.
    static std::optional<QString> replace(const QString& from, const QString& target);

protected:
    qint64 writeData(const char* data, qint64 size) override;

private:
    static QStringList removeOrphans(int folder);
    // Gives an unnamed file its temporary name; false with the reason set when it fails.
    bool linkIn();

    QString m_target;
    QString m_temporary; // its name inside the target's folder; empty while unnamed
    int m_writeError = 0; // errno of the first failed write
    int m_folder = -1;   // the target's folder, held open
    int m_lock = -1;     // the temporary file's lock, held while it is written
    Durability m_durability;
    bool m_committed = false;
};

} // namespace collatix
