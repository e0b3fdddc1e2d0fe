#pragma once

#include "archive/BypassCopy.h"
#include "archive/TrimPlan.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <cstdint>
#include <exception>
#include <pugixml.hpp>
#include <set>
#include <vector>

namespace collatix {

struct ArchiveExportContext;
class MediaNameAllocator;

// Puts media of one run whole into the bundle's Media folder, under the names the run's
// allocator gives them: the media nothing cuts, and the source of a cut that failed.
class MediaCopier {
public:
    MediaCopier(const ArchiveExportContext& context, MediaNameAllocator& names)
        : m_context(context), m_names(names) {}

    // Creates the bundle and its Media folder unless something is there already.
    void createProjectFolder() const;
    // Copies one regular file with the system copy command. Throws PlatformError (domain
    // "cp", the exit status as code) after logging cp's error output, the launch error,
    // or Error, before cp runs, for a source that is no local regular file or a target
    // that is a folder or named ".", ".." or "".
    QCoro::Task<> copyWithCp(const QString& source, const QString& target);
    // Puts the standing archive's copy of source under name into the run's Media folder,
    // by a hard link (a copy where the file system has none). False when the standing
    // archive holds no equal copy there.
    bool takeOverStandingCopy(const QString& name, const QString& source) const;
    // The assets with video or audio under resources that are not in cut, in document order.
    std::vector<pugi::xml_node> bypassCandidates(const std::set<QString>& cut) const;
    // Copies every asset with video or audio that is not in cut into Media, under the
    // run's names; returns the number of failed copies and never throws.
    QCoro::Task<std::int64_t> copyBypassAssets(const std::set<QString>& cut);
    // Copies the source of a failed cut whole into Media (an existing file there is only
    // validated), registers it and points the asset at it. Logs the outcome; false when
    // neither copy nor validation succeeded.
    QCoro::Task<bool> fallbackCopy(const TrimPlan& plan);

    // The Media folder the run fills: that of the archive it builds beside the standing one.
    static QString mediaFolder(const ArchiveExportContext& context);
    // The Media folder of the archive standing at the bundle's name.
    static QString standingMediaFolder(const ArchiveExportContext& context);
    // An earlier run's file counts as the copy only when it is a regular file of the
    // source's size and bytes: a copy cut short, another source's file of the same name
    // (even of the same size) or a link is not.
    static bool holdsCopyOf(const QString& target, const QString& source);
    // An error's readable description.
    static QString describeFailure(const std::exception& failure);
    // The description and, for a child that failed, the last line of its error output
    // ("/bin/cp failed with status 1: cp: error writing 'x': No space left on device").
    static QString failureWithReason(const std::exception& failure);
    // Points the asset's original media at the copy and drops its other media-reps.
    static void rewriteMediaRep(pugi::xml_node asset, const QString& copy);

private:
    // What to do with one asset's media: pass it over, keep what is there (taking the
    // standing archive's equal copy over by a link), or copy it; gives it its name.
    BypassCopy::Decision decideCopy(const pugi::xml_node& asset, const QString& media,
                                    const QString& documentFolder);

    const ArchiveExportContext& m_context;
    MediaNameAllocator& m_names;
};

} // namespace collatix
