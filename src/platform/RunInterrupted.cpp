#include "platform/RunInterrupted.h"

namespace collatix {

const QString RunInterrupted::errorDomain = QStringLiteral("collatix.interrupted");

RunInterrupted::RunInterrupted(const QString& program)
    : PlatformError(QStringLiteral("Abgebrochen, weil die Anwendung beendet wird: ") + program +
                        QStringLiteral(" wurde gestoppt, bevor es fertig war"),
                    errorDomain, 1, {{PlatformError::filePathKey, program}}) {}

} // namespace collatix
