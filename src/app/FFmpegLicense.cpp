/*
 * Works out which licence notice fits the ffmpeg in use and supplies its text and address. The
 * program's path is looked up on each request, its version output is parsed once, and the
 * resulting kind is remembered per path. Text and address are both derived from that kind, so they
 * match as long as the lookup finds the same program.
 */
#include "app/FFmpegLicense.h"

#include "archive/FFmpegRunner.h"
#include "platform/Error.h"
#include "platform/Language.h"
#include "platform/ProcessRunner.h"

#include <QHash>
#include <QRegularExpression>

namespace collatix {

// Only the first "configuration:" line counts. "--enable-gpl --enable-version3" gives gpl3,
// "--enable-gpl" alone gives gpl2OrLater, and a later "--disable-gpl" turns either into lgpl3.
// Without the GPL option version3 has no effect, and output lacking the line also yields lgpl3.
FFmpegLicense::Kind FFmpegLicense::kindOf(const QString& versionOutput) {
    bool gpl = false;
    bool version3 = false;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& line : versionOutput.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.startsWith(QLatin1String("configuration:")))
            continue;
        for (const QString& option : trimmed.split(blanks, Qt::SkipEmptyParts)) {
            if (option == QLatin1String("--enable-gpl"))
                gpl = true;
            else if (option == QLatin1String("--disable-gpl"))
                gpl = false;
            else if (option == QLatin1String("--enable-version3"))
                version3 = true;
            else if (option == QLatin1String("--disable-version3"))
                version3 = false;
        }
        break;
    }
    if (!gpl)
        return Kind::lgpl3;
    return version3 ? Kind::gpl3 : Kind::gpl2OrLater;
}

QString FFmpegLicense::noticeText(Kind kind, bool german) {
    QString licence;
    switch (kind) {
    case Kind::lgpl3:
        licence = QStringLiteral("GNU Lesser General Public License Version 3");
        break;
    case Kind::gpl2OrLater:
        licence = german ? QStringLiteral("GNU General Public License Version 2 oder später")
                         : QStringLiteral("GNU General Public License Version 2 or later");
        break;
    case Kind::gpl3:
        licence = QStringLiteral("GNU General Public License Version 3");
        break;
    }
    return german ? QStringLiteral("Diese Software nutzt FFmpeg unter der ") + licence +
                        QStringLiteral(".\n\nDen vollständigen Lizenztext finden Sie unter:")
                  : QStringLiteral("This software uses FFmpeg under the ") + licence +
                        QStringLiteral(".\n\nThe full license text can be found at:");
}

// The LGPL case leaves the switch for the shared return, which makes that address the fallback
// too.
QString FFmpegLicense::licenseTextAddress(Kind kind) {
    switch (kind) {
    case Kind::lgpl3:
        break;
    case Kind::gpl2OrLater:
        return QStringLiteral("https://www.gnu.org/licenses/old-licenses/gpl-2.0.html");
    case Kind::gpl3:
        return QStringLiteral("https://www.gnu.org/licenses/gpl-3.0.html");
    }
    return QStringLiteral("https://www.gnu.org/licenses/lgpl-3.0.html");
}

// The hash is static and has no lock, so calls must not overlap on different threads.
FFmpegLicense::Kind FFmpegLicense::current() {
    static QHash<QString, Kind> known;
    QString program;
    try {
        program = FFmpegRunner::ffmpegURL();
    } catch (const Error&) {
        // Returned without being remembered, so an ffmpeg that turns up later is still read on the
        // next call.
        return Kind::lgpl3;
    }
    if (const auto it = known.constFind(program); it != known.constEnd())
        return *it;

    Kind kind = Kind::lgpl3;
    try {
        ProcessRunner::Options options;
        options.captureStandardOutput = true;
        // Read once before any window and any run exists: the short wait needs no event loop.
        const ProcessRunner::Result result =
            ProcessRunner::runBlocking(program, {QStringLiteral("-version")}, options, 10000);
        if (result.succeeded())
            kind = kindOf(QString::fromUtf8(result.standardOutput));
    } catch (const Error&) {
        // An ffmpeg that cannot be started runs nothing; the notice keeps its default.
    }
    // The default is stored after a failed run as well, so a program that did not answer is not
    // started again. A binary replaced under the same path keeps its first result until the
    // process ends.
    known.insert(program, kind);
    return kind;
}

QString FFmpegLicense::notice() const {
    return noticeText(current(), Language::prefersGerman());
}

QString FFmpegLicense::licenseAddress() const {
    return licenseTextAddress(current());
}

} // namespace collatix
