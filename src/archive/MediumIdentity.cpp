/*
 * Builds a medium's identity from an asset's XML and compares two such identities. recordOrigin
 * writes the original location and uid into a comment at the front of the asset, and readOrigin
 * later finds it there, so that both factories prefer it to the asset's present attributes. The
 * uid is taken from the asset at the moment of recording, so recordOrigin has to run before the
 * uid is changed.
 */
#include "archive/MediumIdentity.h"

#include "model/AssetMedia.h"
#include "model/MediaPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace collatix {

namespace {

const QString kOrigin = QStringLiteral("collatix-origin");

// Percent-encoded with "-" too: a comment may not hold "--".
QString encoded(const QString& text) {
    // Spaces are encoded as well, which lets readOrigin split the record at spaces: "/A b--c"
    // becomes "%2FA%20b%2D%2Dc".
    return QString::fromLatin1(QUrl::toPercentEncoding(text, {}, QByteArrayLiteral("-")));
}

QString decoded(const QString& text) {
    return QUrl::fromPercentEncoding(text.toLatin1());
}

pugi::xml_node originComment(const pugi::xml_node& asset) {
    // The space after the keyword keeps a comment that begins with a longer word from matching.
    for (const pugi::xml_node child : asset.children())
        if (child.type() == pugi::node_comment &&
            QString::fromUtf8(child.value()).trimmed().startsWith(kOrigin + u' '))
            return child;
    return {};
}

// The uid and location of a recorded origin; false without a record.
bool readOrigin(const pugi::xml_node& asset, MediumIdentity& identity) {
    const pugi::xml_node comment = originComment(asset);
    if (!comment)
        return false;
    for (const QString& field : QString::fromUtf8(comment.value()).split(u' ', Qt::SkipEmptyParts)) {
        if (field.startsWith(QLatin1String("src=")))
            identity.location = decoded(field.mid(4));
        else if (field.startsWith(QLatin1String("uid=")))
            identity.uid = decoded(field.mid(4));
    }
    // A field the record lacks stays empty, and the callers do not fill it from the asset, whose
    // uid may by now be that of a cut.
    return true;
}

QString locationOf(const QString& src, const QString& documentFolder) {
    const std::optional<QByteArray> path = MediaPath::localPathBytes(src, documentFolder);
    // Cleaning makes "/a/../b" and "/b" compare equal; a src without a local path gives an empty
    // location.
    return path ? QDir::cleanPath(QFile::decodeName(*path)) : QString();
}

Rational durationOf(const pugi::xml_node& asset) {
    // A missing or unreadable duration becomes the default Rational, so two such assets agree on
    // it.
    return Rational::parseUtf8(asset.attribute("duration").value()).value_or(Rational());
}

} // namespace

MediumIdentity MediumIdentity::ofSource(const pugi::xml_node& asset, const QString& documentFolder) {
    MediumIdentity identity;
    const QString src = AssetMedia::originalSrc(asset).value_or(QString());
    identity.fileName = QFileInfo(MediaPath::path(src)).fileName();
    identity.duration = durationOf(asset);
    if (!readOrigin(asset, identity)) {
        identity.uid = QString::fromUtf8(asset.attribute("uid").value());
        identity.location = locationOf(src, documentFolder);
    }
    return identity;
}

MediumIdentity MediumIdentity::ofHeld(const pugi::xml_node& asset, const QString& held) {
    MediumIdentity identity;
    identity.fileName = QFileInfo(held).fileName();
    identity.duration = durationOf(asset);
    // Without a record the location stays empty, as the held path is not the original one; sameAs
    // then goes by uid or by name and duration.
    if (!readOrigin(asset, identity))
        identity.uid = QString::fromUtf8(asset.attribute("uid").value());
    return identity;
}

bool MediumIdentity::sameAs(const MediumIdentity& other) const {
    // The first criterion both sides have decides alone: uids "A" and "B" differ even at an equal
    // location.
    if (!uid.isEmpty() && !other.uid.isEmpty())
        return uid == other.uid;
    if (!location.isEmpty() && !other.location.isEmpty())
        return location == other.location;
    return fileName == other.fileName && duration == other.duration;
}

void MediumIdentity::recordOrigin(pugi::xml_node asset, const QString& originalSrc, const QString& documentFolder) {
    if (originComment(asset))
        return;
    QStringList fields{kOrigin};
    // An unknown location or empty uid is left out, so sameAs passes on to its next criterion.
    if (const QString location = locationOf(originalSrc, documentFolder); !location.isEmpty())
        fields << QStringLiteral("src=") + encoded(location);
    if (const pugi::xml_attribute uid = asset.attribute("uid"); uid && *uid.value())
        fields << QStringLiteral("uid=") + encoded(QString::fromUtf8(uid.value()));
    asset.prepend_child(pugi::node_comment)
        .set_value((u' ' + fields.join(u' ') + u' ').toUtf8().constData());
}

} // namespace collatix
