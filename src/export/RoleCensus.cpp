#include "export/RoleCensus.h"

#include "model/FCPXMLIO.h"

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

std::optional<QString> RoleCensus::resolveVideoRole(const pugi::xml_node& element) {
    if (element.type() != pugi::node_element || !*element.name())
        return std::nullopt;
    if (!clipElementNames().count(element.name()))
        return std::nullopt;
    // A present attribute decides even when empty.
    if (const pugi::xml_attribute videoRole = element.attribute("videoRole"))
        return mainRole(QString::fromUtf8(videoRole.value()));
    if (const pugi::xml_attribute role = element.attribute("role"))
        return mainRole(QString::fromUtf8(role.value()));
    return QStringLiteral("video");
}

void RoleCensus::countVideoRoles(const pugi::xml_node& element, RoleCounts& counts) {
    const auto count = [&counts](const pugi::xml_node& node) {
        if (const auto role = resolveVideoRole(node))
            ++counts[*role];
        return true;
    };
    count(element);
    FCPXMLIO::forEachDescendantElement(element, count);
}

} // namespace collatix
