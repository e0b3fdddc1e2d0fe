#pragma once

#include <QString>
#include <optional>
#include <pugixml.hpp>
#include <vector>

namespace collatix {

// Where a document keeps its media. A medium is an asset's media-rep or, in older
// documents and those of other applications, the asset's own src.
struct AssetMedia {
    // The document's resources: the root's, or in the oldest layout (resources and
    // sequence inside a project at the root) that project's. A null node without either.
    static pugi::xml_node resources(const pugi::xml_node& root);

    // True when the asset's own src is its medium: no media-rep of it has a src.
    static bool ownsSrc(const pugi::xml_node& asset);
    // The original medium's src: the original-media media-rep's, else the first
    // media-rep's with a src, else the asset's own.
    static std::optional<QString> originalSrc(const pugi::xml_node& asset);
    // Every element whose src names a medium of the asset: the asset when it has a src,
    // and each media-rep with one.
    static std::vector<pugi::xml_node> locations(const pugi::xml_node& asset);

    // Every relative src of the document's assets and media-reps made the absolute file
    // URL it stands for from documentFolder: a document written elsewhere still finds
    // its media. Returns how many were rewritten.
    static int anchorRelativeSrcs(const pugi::xml_node& resources, const QString& documentFolder);

    // Sets src where the asset's original medium is named (the media-reps of kind
    // original-media or without kind, or the asset's own src); returns those elements.
    static std::vector<pugi::xml_node> setOriginalSrc(pugi::xml_node asset, const QString& src);
    // Points the asset at one file: media-reps of another kind are removed, the original
    // medium gets src and loses its bookmarks. Returns the elements that got src.
    static std::vector<pugi::xml_node> pointAt(pugi::xml_node asset, const QString& src);
};

} // namespace collatix
