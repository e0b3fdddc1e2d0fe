/*
 * Builds FCPXML text for the application's tests and writes it to disk. One template takes the
 * caller's clips and assets, and the ready-made roles document is made by filling that same
 * template. Nothing here parses or checks the XML, so a broken fragment shows up first when a test
 * loads it.
 */
#include "TestDocuments.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace collatix::test {

// The three texts go in with one arg() call, which replaces the markers in a single pass. A
// percent escape such as %20 inside a media path is therefore not taken for a marker.
QString TestDocuments::document(const QString& spine, const QString& resources, const QString& projectName) {
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE fcpxml>
<fcpxml version="1.10">
    <resources>
        <format id="r1" name="FFVideoFormat1080p25" frameDuration="100/2500s" width="1920" height="1080"/>
        %1
    </resources>
    <library>
        <event name="Tag 1">
            <project name="%2">
                <sequence format="r1" duration="60s" tcStart="0s" tcFormat="NDF">
                    <spine>
                        %3
                    </spine>
                </sequence>
            </project>
        </event>
    </library>
</fcpxml>
)")
        .arg(resources, projectName, spine);
}

QString TestDocuments::rolesDocument() {
    const QString asset =
        QStringLiteral(R"(<asset id="r2" name="clip" start="0s" duration="60s" hasVideo="1" format="r1">)"
                       R"(<media-rep kind="original-media" src="file:///nowhere/clip.mov"/></asset>)");
    const QString spine = QStringLiteral(
        R"(<asset-clip ref="r2" offset="0s" start="0s" duration="1s" videoRole="Interview.Cam A"/>
           <asset-clip ref="r2" offset="1s" start="0s" duration="1s" videoRole="B-Roll"/>
           <asset-clip ref="r2" offset="2s" start="0s" duration="1s" videoRole="Interview.Cam B"/>
           <asset-clip ref="r2" offset="3s" start="0s" duration="1s" videoRole="a-cam"/>
           <asset-clip ref="r2" offset="4s" start="0s" duration="1s"/>)");
    return document(spine, asset);
}

// True also for an empty text, since writing 0 bytes is no error. An existing file is replaced.
bool TestDocuments::write(const QString& path, const QString& text) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

EffectReference TestDocuments::effect(const QString& name) {
    EffectReference reference;
    reference.name = name;
    reference.uid = QStringLiteral("/Effects/") + name;
    return reference;
}

} // namespace collatix::test
