#include "platform/RunInterrupted.h"

#include <QFileInfo>

namespace collatix {

const QString RunInterrupted::errorDomain = QStringLiteral("collatix.interrupted");

RunInterrupted::RunInterrupted(const QString& program, Cause cause)
    : PlatformError((cause == Cause::quit ? QStringLiteral("Abgebrochen, weil die Anwendung beendet wird: ")
                                          : QStringLiteral("Abgebrochen, weil der Lauf gestoppt wurde: ")) +
                        // The program by its name: where it lies is the program's own affair.
                        QFileInfo(program).fileName() + QStringLiteral(" wurde gestoppt, bevor es fertig war"),
                    errorDomain, 1, {{PlatformError::filePathKey, program}}) {}

} // namespace collatix
