/*
 * Hands out names through two maps that are written together: owner to name answers repeated
 * requests, and folded name to owner finds collisions. Copies and cuts both go through allocate
 * and so share one set of names, and the order of first requests decides who gets the plain one.
 */
#include "archive/MediaNameAllocator.h"

#include "export/ExportContext.h"

#include <QFileInfo>

namespace collatix {

namespace {

QString folded(const QString& name) {
    return name.normalized(QString::NormalizationForm_C).toCaseFolded();
}

} // namespace

QString MediaNameAllocator::plainCopyName(const QString& sourcePath) {
    return QFileInfo(sourcePath).fileName();
}

QString MediaNameAllocator::plainCutName(const QString& sourcePath) {
    const auto [stem, ext] = ExportContext::splitExtension(QFileInfo(sourcePath).fileName());
    return stem + QStringLiteral("_trimmed.") + ext;
}

QString MediaNameAllocator::copyName(const QString& sourcePath) {
    // The prefix keeps a path and an asset identifier with the same text from counting as one
    // owner.
    return allocate(QStringLiteral("copy:") + sourcePath, plainCopyName(sourcePath));
}

QString MediaNameAllocator::cutName(const QString& assetID, const QString& sourcePath) {
    return allocate(QStringLiteral("cut:") + assetID, plainCutName(sourcePath));
}

QString MediaNameAllocator::allocate(const QString& owner, const QString& wanted) {
    if (const auto known = m_nameOfOwner.find(owner); known != m_nameOfOwner.end())
        return known->second;
    QString name = wanted;
    const auto [stem, ext] = ExportContext::splitExtension(wanted);
    // Numbered candidates are checked too: with A.MP4 and a_2.mp4 held, a new owner wanting a.mp4
    // gets a_3.mp4.
    for (int n = 2; m_ownerOfKey.count(folded(name)) != 0; ++n)
        name = stem + u'_' + QString::number(n) + (ext.isEmpty() ? QString() : u'.' + ext);
    m_ownerOfKey[folded(name)] = owner;
    m_nameOfOwner[owner] = name;
    return name;
}

} // namespace collatix
