/*
 * Finds the chapter markers of a document and gives each its time on the sequence, sorted by that
 * time. For a marker without an offset of its own, markerTime collects the containers up to the
 * primary spine and converts the start through them, one level at a time. Markers without a value
 * attribute or a usable time are left out, and the others are still returned.
 */
#include "export/ChapterMarker.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace collatix {

namespace {

// A missing attribute gives no value. The conversion loop in markerTime reads that as zero,
// whereas a marker's own start has to be present.
std::optional<Fraction> timeAttribute(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute)
        return std::nullopt;
    return Fraction::parse(QString::fromUtf8(attribute.value()));
}

bool isElement(const pugi::xml_node& node) {
    return node && node.type() == pugi::node_element;
}

bool named(const pugi::xml_node& node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
}

// From the marker's container out to the primary spine of its sequence, or to the
// outermost element when there is none.
std::vector<pugi::xml_node> ancestorChain(pugi::xml_node container) {
    std::vector<pugi::xml_node> chain;
    pugi::xml_node current = container;
    while (true) {
        chain.push_back(current);
        const pugi::xml_node parent = current.parent();
        // A spine whose parent is not a sequence does not end the walk, so its own offset and
        // start count in the conversion.
        if (named(current, "spine") && isElement(parent) && named(parent, "sequence"))
            break;
        if (!isElement(parent))
            break;
        current = parent;
    }
    return chain;
}

// The marker's time on its sequence, or no value when it is skipped. Sums that would
// leave the 64-bit range skip the marker rather than wrap.
std::optional<Fraction> markerTime(const pugi::xml_node& marker) {
    // An offset on the marker wins over its start and is taken as it stands, with no conversion
    // and no check against the container.
    if (const pugi::xml_attribute offset = marker.attribute("offset"))
        return Fraction::parse(QString::fromUtf8(offset.value()));
    if (!marker.attribute("start"))
        return std::nullopt;
    const pugi::xml_node container = marker.parent();
    if (!isElement(container))
        return std::nullopt;
    const std::optional<Fraction> start = timeAttribute(marker, "start");
    if (!start)
        return std::nullopt;

    const std::vector<pugi::xml_node> chain = ancestorChain(container);
    // With no spine at the outer end, or with the marker directly inside it, there is no level to
    // convert through, so the start is the result.
    if (chain.size() < 2 || !named(chain.back(), "spine"))
        return start;

    const std::optional<Fraction> containerStart = timeAttribute(container, "start");
    const std::optional<Fraction> containerDuration = timeAttribute(container, "duration");
    if (containerStart && containerDuration) {
        const std::optional<Fraction> end = containerStart->checkedAdd(*containerDuration);
        // The range is half-open: a container with start 10 and duration 5 accepts 10 and 14 but
        // not 15. A marker outside lies in material the container does not show. Without both
        // attributes the check is left out.
        if (!end || !(*containerStart <= *start && *start < *end))
            return std::nullopt;
    }

    std::optional<Fraction> t = start;
    // Goes from the innermost container outwards and stops before the spine, the last entry. A
    // marker at 12 in a clip with start 10 and offset 100 gives 12 - 10 + 100 = 102; if that clip
    // sits in one with start 90 and offset 5, the result is 102 - 90 + 5 = 17.
    for (std::size_t i = 0; i + 1 < chain.size() && t; ++i) {
        const Fraction o = timeAttribute(chain[i], "offset").value_or(Fraction());
        const Fraction st = timeAttribute(chain[i], "start").value_or(Fraction());
        t = t->checkedSubtract(st);
        if (t)
            t = t->checkedAdd(o);
    }
    return t;
}

} // namespace

std::vector<ChapterMarker> ChapterMarker::extractChapterMarkers(const pugi::xml_document& document) {
    std::vector<ChapterMarker> markers;
    pugi::xpath_node_set nodes;
    try {
        nodes = document.select_nodes("//chapter-marker");
    } catch (const pugi::xpath_exception&) {
        // A query that cannot run finds no markers.
        return markers;
    }
    // Puts the nodes in document order, which the query does not promise. The stable sort by time
    // then keeps that order for markers at the same time.
    nodes.sort();
    for (const pugi::xpath_node& found : nodes) {
        const pugi::xml_node marker = found.node();
        if (!isElement(marker))
            continue;
        const pugi::xml_attribute value = marker.attribute("value");
        if (!value)
            continue;
        if (const std::optional<Fraction> time = markerTime(marker))
            markers.push_back({QString::fromUtf8(value.value()), *time});
    }
    sortChapterMarkersByTime(markers);
    return markers;
}

void ChapterMarker::sortChapterMarkersByTime(std::vector<ChapterMarker>& markers) {
    std::stable_sort(markers.begin(), markers.end(),
                     [](const ChapterMarker& a, const ChapterMarker& b) { return a.offset < b.offset; });
}

} // namespace collatix
