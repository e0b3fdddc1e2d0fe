/*
 * Builds the error for a child stopped early. The cause only picks the opening of the message;
 * domain and code 1 are the same for both, so isInterruption cannot tell them apart.
 */
#include "platform/RunInterrupted.h"

namespace collatix {

const QString RunInterrupted::errorDomain = QStringLiteral("collatix.interrupted");

RunInterrupted::RunInterrupted(const QString& program, Cause cause)
    : PlatformError((cause == Cause::quit ? QStringLiteral("Abgebrochen, weil die Anwendung beendet wird: ")
                                          : QStringLiteral("Abgebrochen, weil der Lauf gestoppt wurde: ")) +
                        program + QStringLiteral(" wurde gestoppt, bevor es fertig war"),
                    errorDomain, 1, {{PlatformError::filePathKey, program}}) {}

} // namespace collatix
