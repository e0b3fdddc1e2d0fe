#pragma once

#include "export/EffectReference.h"

#include <QString>

namespace collatix::test {

// Small FCPXML documents for the application's tests.
struct TestDocuments {
    // A 25 fps document with one project whose spine holds the given clips; assets
    // are declared by the caller in `resources` (format r1 is always there).
    static QString document(const QString& spine, const QString& resources = {},
                            const QString& projectName = QStringLiteral("Reise"));
    // Clips of the roles Interview.Cam A, Interview.Cam B, B-Roll, a-cam and one
    // without a role (video).
    static QString rolesDocument();
    // Writes text to path (folders made as needed); false when it cannot.
    static bool write(const QString& path, const QString& text);
    // An effect named name, with the uid "/Effects/<name>".
    static EffectReference effect(const QString& name);
};

} // namespace collatix::test
