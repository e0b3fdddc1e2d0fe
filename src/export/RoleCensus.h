#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <string>

namespace collatix {

// The video roles of a document and the number of clip elements of each. The rule that
// gives a clip its role is shared with the effect injector, so a listed role is exactly
// the role under which the injector finds its clips.
struct RoleCensus {
    // Main role name to its number of clip elements (each at least 1).
    using RoleCounts = std::map<QString, std::int64_t>;

    // The element names that count as clips.
    static const std::set<std::string>& clipElementNames();

    // Whether an element of that name is a clip (one of clipElementNames()).
    static bool isClipElement(const char* name);
    // The text the element's role is read from: videoRole's, else role's, else "video";
    // null for a non-clip. Points into the document (or at a literal).
    static const char* roleSource(const pugi::xml_node& element);
    // The text before the first "." (the whole text when it has none).
    static QString mainRole(const QString& role);
    // The main role of videoRole, else of role, else "video"; none for a non-clip.
    // A present but empty attribute counts as the role text.
    static std::optional<QString> resolveVideoRole(const pugi::xml_node& element);
    // Counts the element and every element below it, at any depth, into counts.
    static void countVideoRoles(const pugi::xml_node& element, RoleCounts& counts);
};

} // namespace collatix
