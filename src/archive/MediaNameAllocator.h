#pragma once

#include <QString>
#include <map>
#include <set>

namespace collatix {

// The file names one archive run gives to what it places in the bundle's Media folder.
// Two sources with the same name (C0001.MP4 from two cards) must not meet in one file,
// so a name already held by another owner gets a number ("C0001_2.MP4"); an owner asking
// again keeps its name. Names are compared without case and Unicode normalisation, as
// the file systems of macOS do.
class MediaNameAllocator {
public:
    // The name for the unchanged copy of a source file (one per source path).
    QString copyName(const QString& sourcePath);
    // The name for the cut of an asset's source ("<stem>_trimmed.<ext>", one per asset).
    QString cutName(const QString& assetID, const QString& sourcePath);

    // A name this run has placed in Media: an owner asking again finds it there whole.
    void markPlaced(const QString& name) { m_placed.insert(name); }
    bool isPlaced(const QString& name) const { return m_placed.count(name) != 0; }

    // The name a source's copy would have without any other owner.
    static QString plainCopyName(const QString& sourcePath);
    static QString plainCutName(const QString& sourcePath);

private:
    QString allocate(const QString& owner, const QString& wanted);

    std::map<QString, QString> m_ownerOfKey; // folded name -> owner
    std::map<QString, QString> m_nameOfOwner;
    std::set<QString> m_placed;
};

} // namespace collatix
