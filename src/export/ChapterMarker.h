#pragma once

#include "model/Fraction.h"

#include <QString>
#include <pugixml.hpp>
#include <vector>

namespace collatix {

// One chapter marker of a timeline: its "value" and its time on the sequence.
struct ChapterMarker {
    QString name;    // the "value" attribute, unchanged
    Fraction offset; // seconds

    // Every readable chapter marker of the document, timed on its sequence's primary
    // storyline and sorted by time. Only reads; what it cannot read it leaves out.
    static std::vector<ChapterMarker> extractChapterMarkers(const pugi::xml_document& document);
    // Ascending by offset, stable: equal times keep their order.
    static void sortChapterMarkersByTime(std::vector<ChapterMarker>& markers);
};

} // namespace collatix
