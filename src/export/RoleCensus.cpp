/*
 * Decides which elements count as clips, which role text applies to them and how often each main
 * role occurs. roleSource yields the raw text, mainRole cuts it at the first dot, and both
 * resolveVideoRole and countVideoRoles build on the two.
 */
#include "export/RoleCensus.h"

#include "model/FCPXMLIO.h"
#include "model/XmlWalk.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

namespace collatix {

const std::set<std::string>& RoleCensus::clipElementNames() {
    static const std::set<std::string> names{"asset-clip", "clip",     "mc-clip",
                                             "sync-clip",  "ref-clip", "video"};
    return names;
}

QString RoleCensus::mainRole(const QString& role) {
    const qsizetype dot = role.indexOf(u'.');
    return dot < 0 ? role : role.left(dot);
}

// A name added to clipElementNames() needs a case here as well. The first letters are distinct at
// present, so one comparison settles each name.
bool RoleCensus::isClipElement(const char* name) {
    // The names of clipElementNames(), compared without making a string of each name.
    switch (name[0]) {
    case 'a':
        return std::strcmp(name, "asset-clip") == 0;
    case 'c':
        return std::strcmp(name, "clip") == 0;
    case 'm':
        return std::strcmp(name, "mc-clip") == 0;
    case 's':
        return std::strcmp(name, "sync-clip") == 0;
    case 'r':
        return std::strcmp(name, "ref-clip") == 0;
    case 'v':
        return std::strcmp(name, "video") == 0;
    default:
        return false;
    }
}

// The result points into the document or to a literal; it must not be kept across a change to the
// attribute.
const char* RoleCensus::roleSource(const pugi::xml_node& element) {
    if (element.type() != pugi::node_element || !isClipElement(element.name()))
        return nullptr;
    // A present attribute decides even when empty.
    if (const pugi::xml_attribute videoRole = element.attribute("videoRole"))
        return videoRole.value();
    if (const pugi::xml_attribute role = element.attribute("role"))
        return role.value();
    return "video";
}

std::optional<QString> RoleCensus::resolveVideoRole(const pugi::xml_node& element) {
    const char* source = roleSource(element);
    if (!source)
        return std::nullopt;
    return mainRole(QString::fromUtf8(source));
}

void RoleCensus::countVideoRoles(const pugi::xml_node& element, RoleCounts& counts) {
    // Counted by the attribute's text first; each distinct text becomes a role once.
    std::unordered_map<std::string_view, std::int64_t> sources;
    const auto count = [&sources](const pugi::xml_node& node) {
        if (const char* source = roleSource(node))
            ++sources[source];
        return true;
    };
    count(element);
    XmlWalk::elements(element, count);
    // Adds rather than assigns, as several texts can share a role: two "video.a" and three
    // "video.b" make 5 for "video". Counts already in the map are kept.
    for (const auto& [source, number] : sources)
        counts[mainRole(QString::fromUtf8(source.data(), qsizetype(source.size())))] += number;
}

} // namespace collatix
