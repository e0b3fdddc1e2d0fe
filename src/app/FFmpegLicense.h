#pragma once

#include <QObject>
#include <QString>

namespace collatix {

// The licence under which the application runs FFmpeg, as the ffmpeg notice states it:
// read from the configuration that the ffmpeg in use reports with "-version", since a
// build with "--enable-gpl" is under the GPL, not the LGPL.
class FFmpegLicense : public QObject {
    Q_OBJECT
public:
    enum class Kind { lgpl3, gpl2OrLater, gpl3 };

    using QObject::QObject;

    // From the text that "ffmpeg -version" prints; a later option overrides an earlier
    // one, as in FFmpeg's configure.
    static Kind kindOf(const QString& versionOutput);
    // The notice's first paragraph, up to "... finden Sie unter:" / "... can be found at:".
    static QString noticeText(Kind kind, bool german);
    static QString noticeText(const QString& versionOutput, bool german) {
        return noticeText(kindOf(versionOutput), german);
    }
    // Where the text of that licence is published.
    static QString licenseTextAddress(Kind kind);

    // The licence of the ffmpeg that the archive export runs (same lookup), read once per
    // program path and process. Without a readable ffmpeg the LGPL statement stands.
    static Kind current();

    // For the settings sheet: the notice in the current language, and its address.
    Q_INVOKABLE QString notice() const;
    Q_INVOKABLE QString licenseAddress() const;
};

} // namespace collatix
