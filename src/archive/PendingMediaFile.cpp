/*
 * Reserves a temporary file beside the target on construction, then either renames it onto the
 * target in place() or deletes it on destruction. The m_placed flag chooses between the two.
 */
#include "archive/PendingMediaFile.h"

#include "platform/AtomicFile.h"
#include "platform/DiskSync.h"
#include "platform/PlatformError.h"

#include <QFile>

#include <unistd.h>

namespace collatix {

PendingMediaFile::PendingMediaFile(const QString& target) : m_target(target) {
    QString reason;
    int code = 0;
    const std::optional<QString> temporary = AtomicFile::createTemporaryBeside(target, &reason, &code);
    // Throwing here leaves nothing to clean up: no file was made, and the destructor does not run
    // for an unfinished object.
    if (!temporary)
        throw PlatformError(QStringLiteral("Temporäre Datei für ") + target +
                                QStringLiteral(" konnte nicht angelegt werden: ") + reason,
                            QStringLiteral("POSIX"), code, {{PlatformError::filePathKey, target}});
    m_temporary = *temporary;
}

PendingMediaFile::~PendingMediaFile() {
    if (!m_placed)
        ::unlink(QFile::encodeName(m_temporary).constData());
}

void PendingMediaFile::place() {
    if (const std::optional<QString> failure = AtomicFile::replace(m_temporary, m_target))
        throw PlatformError(QStringLiteral("Datei konnte nicht an ihren Platz gebracht werden: ") + m_target +
                                QStringLiteral(" (") + *failure + u')',
                            QStringLiteral("POSIX"), 0, {{PlatformError::filePathKey, m_target}});
    // Set only after the rename has succeeded, so that a place() that throws still has its
    // temporary file removed by the destructor.
    m_placed = true;
    DiskSync::startWriteback(m_target);
}

} // namespace collatix
