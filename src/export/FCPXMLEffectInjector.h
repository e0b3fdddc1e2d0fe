#pragma once

#include "export/RoleEffectMapping.h"
#include "model/FCPXMLIO.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace collatix {

// Declares each assigned effect under the document's resources (reusing a declaration
// of the same uid) and gives every clip of the role in the project timelines a
// filter-video referring to it. Changes the document in place; writes diagnostic
// lines to standard output. The roles are visited in ascending name order, so runs
// over the same document write the same output.
class FCPXMLEffectInjector {
public:
    struct InjectionStats {
        std::int64_t effectsAdded = 0;
        std::int64_t clipsModified = 0;
        QStringList rolesProcessed; // roles that got at least one filter, in visit order
        friend bool operator==(const InjectionStats&, const InjectionStats&) = default;
    };

    static constexpr const char* errorDomain = "FCPXMLEffectInjector";
    enum ErrorCode { noRootElement = 1, noResourcesElement = 2, resourceNumberExhausted = 3 };

    FCPXMLEffectInjector(XmlDocumentRef document, RoleEffectMapping mapping);

    // Throws collatix::Error (domain "FCPXMLEffectInjector") before changing anything:
    // code 1 without a root element, 2 without a resources child of the root, 3 when
    // the resource ids in use leave no room for the new declarations.
    InjectionStats inject();

    // Elements inside which only children with a lane attribute are searched.
    static const std::set<std::string>& laneOnlyContainers();

    // The largest "r<number>" id among the children of resources, 0 when none.
    static std::int64_t maxResourceNumber(const pugi::xml_node& resources);
    // uid to id of the effect declarations directly under resources (later ones win).
    static std::map<QString, QString> existingEffectIDs(const pugi::xml_node& resources);
    // Appends the primary spines of the sequences outside resources, in document order.
    static void collectSpines(const pugi::xml_node& element, std::vector<pugi::xml_node>& spines);
    // Gives every clip of the role in the element's subtree a filter; returns how many.
    static std::int64_t injectRecursively(const pugi::xml_node& element, const QString& role,
                                          const QString& resourceID, const QString& effectName);
    // The elements that take a matching clip's filter: the clip itself, or for an
    // mc-clip its mc-source children that carry video (srcEnable all or video).
    static std::vector<pugi::xml_node> filterTargets(const pugi::xml_node& clip);
    // Places a new filter-video before the element's first filter-audio, metadata or
    // reserved child, else last; returns it.
    static pugi::xml_node insertFilter(pugi::xml_node clip);

    const XmlDocumentRef& document() const { return m_document; }
    const RoleEffectMapping& mapping() const { return m_mapping; }

private:
    XmlDocumentRef m_document;
    RoleEffectMapping m_mapping;
};

} // namespace collatix
