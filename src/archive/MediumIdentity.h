#pragma once

#include "model/Rational.h"

#include <QString>
#include <pugixml.hpp>

namespace collatix {

// What a medium is across exports: ids belong to one export and shift in the next, so
// media are told apart by their uid, else by their original location, else by file
// name and duration.
struct MediumIdentity {
    QString uid;      // empty: none
    QString location; // the original medium's clean absolute path; empty: not known
    QString fileName;
    Rational duration;

    // An asset of a project about to be archived, its src resolved from documentFolder.
    // Where an archive recorded the asset's origin, that record speaks.
    static MediumIdentity ofSource(const pugi::xml_node& asset, const QString& documentFolder);
    // An asset of a standing archive whose medium is the file held: the origin its
    // archive recorded, else its uid and the held file.
    static MediumIdentity ofHeld(const pugi::xml_node& asset, const QString& held);
    // The uid where both have one, else the location where both have one, else the
    // file name and the duration.
    bool sameAs(const MediumIdentity& other) const;

    // Keeps the asset's origin in the archive's document as a comment, which FCPXML
    // readers ignore: the original location and uid, before the archive points the
    // asset into the bundle and gives a cut a new uid. An origin recorded already (an
    // archive of an archive) stays.
    static void recordOrigin(pugi::xml_node asset, const QString& originalSrc, const QString& documentFolder);
};

} // namespace collatix
