#pragma once

#include <QString>
#include <QStringList>

namespace collatix {

// The ffprobe command lines of FFProbe's probes, one function each, for the file at path.
struct FFProbeCommand {
    static QStringList streamInfo(const QString& path);
    static QStringList duration(const QString& path);
    static QStringList firstVideoTime(const QString& path);
    static QStringList audioCodec(const QString& path);
    static QStringList sourceStreams(const QString& path);
    static QStringList cutFile(const QString& path);
};

} // namespace collatix
