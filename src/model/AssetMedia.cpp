/*
 * Finds and rewrites the media location of an asset, which may sit in the asset's own src, in its
 * media-rep children, or in both. Readers and writers share one precedence: a media-rep with a src
 * outranks the asset's own. The setters return the elements they wrote, which pointAt uses to
 * clean up after setOriginalSrc.
 */
#include "model/AssetMedia.h"

#include "model/FCPXMLIO.h"
#include "model/MediaPath.h"

#include <QDir>
#include <QFile>

#include <cstring>
#include <string_view>

namespace collatix {

namespace {

// A media-rep without a kind counts as original here, so setOriginalSrc writes to it and pointAt
// keeps it.
bool isOriginalKind(const pugi::xml_node& rep) {
    const pugi::xml_attribute kind = rep.attribute("kind");
    return !kind || std::strcmp(kind.value(), "original-media") == 0;
}

} // namespace

// The first child element of that name: child(name) would also take a processing
// instruction.
pugi::xml_node childElement(const pugi::xml_node& parent, std::string_view name) {
    return parent.find_child([name](const pugi::xml_node& child) {
        return child.type() == pugi::node_element && child.name() == name;
    });
}

pugi::xml_node AssetMedia::resources(const pugi::xml_node& root) {
    if (const pugi::xml_node resources = childElement(root, "resources"))
        return resources;
    // Resources directly under the root win; otherwise the first project that has them supplies
    // them.
    for (const pugi::xml_node project : root.children("project"))
        if (const pugi::xml_node resources = childElement(project, "resources"))
            return resources;
    return {};
}

// A single media-rep with a src makes this false, even when the asset has a src too.
bool AssetMedia::ownsSrc(const pugi::xml_node& asset) {
    for (const pugi::xml_node rep : asset.children("media-rep"))
        if (rep.attribute("src"))
            return false;
    return bool(asset.attribute("src"));
}

std::optional<QString> AssetMedia::originalSrc(const pugi::xml_node& asset) {
    std::optional<QString> other;
    for (const pugi::xml_node rep : asset.children("media-rep")) {
        const pugi::xml_attribute src = rep.attribute("src");
        if (!src)
            continue;
        // An explicit original-media ends the search wherever it stands: a proxy with a.mov
        // followed by an original with b.mov gives b.mov. A missing kind reads as "" and so is
        // only a fallback.
        if (std::strcmp(rep.attribute("kind").value(), "original-media") == 0)
            return QString::fromUtf8(src.value());
        if (!other)
            other = QString::fromUtf8(src.value());
    }
    if (!other)
        if (const pugi::xml_attribute src = asset.attribute("src"))
            other = QString::fromUtf8(src.value());
    return other;
}

std::vector<pugi::xml_node> AssetMedia::locations(const pugi::xml_node& asset) {
    std::vector<pugi::xml_node> located;
    if (asset.attribute("src"))
        located.push_back(asset);
    for (const pugi::xml_node rep : asset.children("media-rep"))
        if (rep.attribute("src"))
            located.push_back(rep);
    return located;
}

int AssetMedia::anchorRelativeSrcs(const pugi::xml_node& resources, const QString& documentFolder) {
    int anchored = 0;
    for (const pugi::xml_node asset : resources.children("asset"))
        for (pugi::xml_node located : locations(asset)) {
            const QString src = QString::fromUtf8(located.attribute("src").value());
            if (!MediaPath::isRelative(src))
                continue;
            // A src that yields no local path stays as it is and is not counted.
            const std::optional<QByteArray> path = MediaPath::localPathBytes(src, documentFolder);
            if (!path)
                continue;
            // The node is a handle, so this changes the document itself. cleanPath folds
            // /a/b/../c.mov into /a/c.mov.
            FCPXMLIO::setAttribute(located, "src", MediaPath::src(QDir::cleanPath(QFile::decodeName(*path))));
            ++anchored;
        }
    return anchored;
}

std::vector<pugi::xml_node> AssetMedia::setOriginalSrc(pugi::xml_node asset, const QString& src) {
    std::vector<pugi::xml_node> set;
    if (ownsSrc(asset)) {
        FCPXMLIO::setAttribute(asset, "src", src);
        set.push_back(asset);
        return set;
    }
    for (pugi::xml_node rep = asset.child("media-rep"); rep; rep = rep.next_sibling("media-rep"))
        if (isOriginalKind(rep)) {
            FCPXMLIO::setAttribute(rep, "src", src);
            set.push_back(rep);
        }
    // Empty when the asset does not own its src and has no original media-rep: nothing was
    // written.
    return set;
}

std::vector<pugi::xml_node> AssetMedia::pointAt(pugi::xml_node asset, const QString& src) {
    for (pugi::xml_node rep = asset.child("media-rep"); rep;) {
        // Taken before the removal, since a removed node can no longer lead to its sibling.
        const pugi::xml_node next = rep.next_sibling("media-rep");
        if (!isOriginalKind(rep))
            asset.remove_child(rep);
        rep = next;
    }
    // Must follow the removal: an asset with its own src beside a proxy's owns its src only once
    // that proxy is gone.
    const std::vector<pugi::xml_node> set = setOriginalSrc(asset, src);
    // Only the rewritten elements lose their bookmarks; looking up the first one again each time
    // avoids using a removed node.
    for (pugi::xml_node element : set)
        while (pugi::xml_node bookmark = element.child("bookmark"))
            element.remove_child(bookmark);
    return set;
}

} // namespace collatix
