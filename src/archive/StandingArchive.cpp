/*
 * Answers two questions about an archive already on disk: which media its Info.fcpxml places
 * inside the bundle, and whether a file equals a source byte for byte. The first reads locations
 * from the document and keeps those that resolve to a path below the bundle; the second compares
 * file kind and size before it reads any content. A document that fails to load with an Error
 * gives an empty list, and a file that cannot be opened or read gives false.
 */
#include "archive/StandingArchive.h"

#include "model/AssetMedia.h"
#include "model/FCPXMLIO.h"
#include "model/MediaPath.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace collatix::StandingArchive {

std::vector<MediumIdentity> media(const QString& bundle) {
    std::vector<MediumIdentity> held;
    const QString info = QDir(bundle).filePath(QStringLiteral("Info.fcpxml"));
    XmlDocumentRef document;
    try {
        if (QFileInfo(info).isFile())
            document = FCPXMLIO::load(info);
    } catch (const Error&) {
    }
    if (!document)
        return held;
    // A medium is held when its location, relative or absolute, names a file in the bundle.
    const QString inside = QDir::cleanPath(QFileInfo(bundle).absoluteFilePath()) + u'/';
    const pugi::xml_node resources = AssetMedia::resources(document->document_element());
    for (pugi::xml_node asset = resources.child("asset"); asset; asset = asset.next_sibling("asset"))
        for (const pugi::xml_node located : AssetMedia::locations(asset)) {
            const auto file =
                MediaPath::localFile(QString::fromUtf8(located.attribute("src").value()), bundle);
            // The slash at the end of inside matters: without it, a file in "/x/Cut2" would count
            // as lying in "/x/Cut".
            if (file && file->startsWith(inside)) {
                held.push_back(MediumIdentity::ofHeld(asset, *file));
                // One location in the bundle is enough, so an asset with several enters the list
                // once.
                break;
            }
        }
    return held;
}

bool sameContent(const QString& copy, const QString& source) {
    struct stat copyInfo {
    }, sourceInfo{};
    const QByteArray copyPath = QFile::encodeName(copy);
    const QByteArray sourcePath = QFile::encodeName(source);
    // lstat judges a link at copy as a link and so refuses it, while stat follows one at source.
    if (::lstat(copyPath.constData(), &copyInfo) != 0 || !S_ISREG(copyInfo.st_mode) ||
        ::stat(sourcePath.constData(), &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode) ||
        copyInfo.st_size != sourceInfo.st_size)
        return false;
    const int a = ::open(copyPath.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    const int b = a < 0 ? -1 : ::open(sourcePath.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    bool same = a >= 0 && b >= 0;
    std::vector<char> left(1 << 20), right(1 << 20);
    while (same) {
        const ssize_t n = ::read(a, left.data(), left.size());
        if (n <= 0) {
            // The end of copy means equal only if source ends there too; a read error, n below
            // zero, gives false.
            same = n == 0 && ::read(b, right.data(), 1) == 0;
            break;
        }
        ssize_t got = 0;
        // A read may return fewer bytes than asked, so source is read until it has matched the n
        // bytes of copy.
        while (got < n) {
            const ssize_t m = ::read(b, right.data() + got, size_t(n - got));
            if (m <= 0)
                break;
            got += m;
        }
        same = got == n && std::equal(left.begin(), left.begin() + n, right.begin());
    }
    if (a >= 0)
        ::close(a);
    if (b >= 0)
        ::close(b);
    return same;
}

} // namespace collatix::StandingArchive
