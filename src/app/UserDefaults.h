#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class QSettings;

namespace collatix {

// The user defaults of "FCP Collatix" (QSettings), opened only once their file has been
// checked: reading a FIFO there never ends, and a save follows a link and replaces what
// it leads to. A file that is not a regular file, or a link to anything but one, is
// renamed aside first; where that fails it is left alone, never read or written, and
// the defaults hold. A link to a regular file (a user's dotfiles) is written through.
class UserDefaults {
public:
    UserDefaults(); // checks the file first when no check has run in this process
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    QVariant value(const QString& key, const QVariant& fallback = {}) const;
    bool contains(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    // Checks the file now; what it found wrong waits for takeWarning.
    static void checkFile();
    // The one warning line of the last check that found the file unusable, once.
    static std::optional<QString> takeWarning();
    // Where QSettings keeps the file, found without opening it.
    static QString filePath();

private:
    std::unique_ptr<QSettings> m_settings; // none while the file is unusable
};

} // namespace collatix
