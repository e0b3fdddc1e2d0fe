/*
 * Turns the src text of a medium into a file path and back, and decides whether a src can name a
 * file on this machine. The decoding runs in two layers: one turns percent escapes into raw bytes,
 * the other also demands that those bytes be UTF-8. Most callers fall back to the text as written
 * when decoding yields no value, so a stray percent sign does not lose the path. The host and
 * scheme tests run on the undecoded src, and the lookups rely on them before they take a path from
 * it. Only localFile asks the file system about the medium; localPathBytes stops at the bytes of
 * the name.
 */
#include "model/MediaPath.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringDecoder>

#include <pwd.h>
#include <sys/stat.h>

namespace collatix::MediaPath {

namespace {

// The value of one hex digit in either case, so 'B' gives 66 - 65 + 10 = 11; -1 marks any other
// character, which the decoder takes as a broken escape.
int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Percent escapes decoded to bytes, whether or not they are UTF-8; none when an escape
// is broken.
std::optional<QByteArray> percentDecodedBytes(const QByteArray& utf8) {
    QByteArray bytes;
    bytes.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '%') {
            bytes.append(utf8[i]);
            continue;
        }
        // Both digits must lie inside the text: "%41" passes with i = 0 and size 3, while "%4"
        // ends here.
        if (i + 2 >= utf8.size())
            return std::nullopt;
        const int hi = hexValue(char16_t(uchar(utf8[i + 1])));
        const int lo = hexValue(char16_t(uchar(utf8[i + 2])));
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes.append(char(hi * 16 + lo));
        // Steps over the two digits; the decoded byte is not looked at again, so "%2541" becomes
        // "%41" and not "A".
        i += 2;
    }
    return bytes;
}

std::optional<QString> percentDecoded(const QString& text) {
    if (!text.contains(u'%'))
        return text;
    const std::optional<QByteArray> bytes = percentDecodedBytes(text.toUtf8());
    if (!bytes)
        return std::nullopt;
    // Stateless makes a sequence cut off at the end an error instead of a remainder held for a
    // next call: "%C3%A4" decodes, "%C3" alone gives no value.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

// The bytes src leaves unescaped. '%', '?' and '#' are missing on purpose of the URL syntax: a
// file named "100%" is written "100%25" and decodes back to the same name.
bool allowedInPath(uchar c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
    case ':':
    case '@':
    case '/':
        return true;
    default:
        return false;
    }
}

QString homeOf(const QString& user) {
    if (user.isEmpty())
        return QDir::homePath();
    const QByteArray name = user.toLocal8Bit();
    if (const passwd* entry = getpwnam(name.constData()))
        return QString::fromLocal8Bit(entry->pw_dir);
    return {};
}

} // namespace

QString path(const QString& src) {
    QString text = src;
    if (text.startsWith(QLatin1String("file://"))) {
        text.remove(0, 7);
        // Ten characters are matched but nine removed, so the slash that begins the path stays.
        if (text.startsWith(QLatin1String("localhost/")))
            text.remove(0, 9);
    }
    return percentDecoded(text).value_or(text);
}

QString src(const QString& path) {
    QString expanded = path;
    if (expanded.startsWith(u'~')) {
        const qsizetype slash = expanded.indexOf(u'/');
        // For "~user/x" the slash is at 5 and mid(1, 4) gives "user"; "~/x" gives an empty name,
        // which homeOf answers with the current user's home. An unknown user leaves the text
        // unchanged, to be treated as relative below.
        const QString user = expanded.mid(1, slash < 0 ? -1 : slash - 1);
        const QString home = homeOf(user);
        if (!home.isEmpty())
            expanded = home + (slash < 0 ? QString() : expanded.mid(slash));
    }
    if (!expanded.startsWith(u'/'))
        expanded = QDir::currentPath() + u'/' + expanded;
    QString encoded;
    const QByteArray utf8 = expanded.toUtf8();
    encoded.reserve(utf8.size());
    static const char* digits = "0123456789ABCDEF";
    for (const char byte : utf8) {
        const uchar c = uchar(byte);
        if (allowedInPath(c)) {
            encoded += QChar(c);
        } else {
            encoded += u'%';
            encoded += QChar(digits[c >> 4]);
            encoded += QChar(digits[c & 0xF]);
        }
    }
    return QStringLiteral("file://") + encoded;
}

bool hasRemoteHost(const QString& src) {
    if (!src.startsWith(QLatin1String("file://")))
        return false;
    const qsizetype slash = src.indexOf(u'/', 7);
    const QString host = src.mid(7, slash < 0 ? -1 : slash - 7);
    return !host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0;
}

namespace {

// A colon counts only before any slash or escape: "take:1.mov" is read as having a scheme,
// "a/take:1.mov" and "take%3A1.mov" are not.
bool hasOtherScheme(const QString& src) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*:"));
    return scheme.match(src).hasMatch();
}

} // namespace

bool isRelative(const QString& src) {
    if (src.isEmpty() || src.startsWith(QLatin1String("file://")) || hasOtherScheme(src))
        return false;
    // Decoded first because "%2Fa" stands for the absolute "/a".
    return !percentDecoded(src).value_or(src).startsWith(u'/');
}

std::optional<QString> localFile(const QString& src, const QString& documentFolder) {
    QString candidate;
    if (src.startsWith(QLatin1String("file://"))) {
        if (hasRemoteHost(src))
            return std::nullopt;
        const qsizetype slash = src.indexOf(u'/', 7);
        if (slash < 0)
            return std::nullopt;
        candidate = percentDecoded(src.mid(slash)).value_or(src.mid(slash));
    } else if (src.isEmpty() || hasOtherScheme(src)) {
        return std::nullopt;
    } else {
        const QString decoded = percentDecoded(src).value_or(src);
        if (decoded.startsWith(u'/'))
            candidate = decoded;
        else if (!documentFolder.isEmpty())
            candidate = QDir(documentFolder).absoluteFilePath(decoded);
        else
            return std::nullopt;
    }
    // The system's calls would read a path with U+0000 as the part before it, which is
    // another file than the one named.
    if (candidate.contains(QChar(0)))
        return std::nullopt;
    // Resolves "." and ".." in the text alone, without following links.
    candidate = QDir::cleanPath(candidate);
    if (!candidate.startsWith(u'/'))
        return std::nullopt;
    struct stat info {};
    // stat follows links, so a link to a regular file passes and a dangling one fails; the path
    // returned is still the link's own.
    if (::stat(QFile::encodeName(candidate).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return candidate;
}

std::optional<QByteArray> localPathBytes(const QString& src, const QString& documentFolder) {
    QByteArray path;
    if (src.startsWith(QLatin1String("file://"))) {
        if (hasRemoteHost(src))
            return std::nullopt;
        const qsizetype slash = src.indexOf(u'/', 7);
        if (slash < 0)
            return std::nullopt;
        const QByteArray written = src.mid(slash).toUtf8();
        // Unlike localFile, a name with "%FF" keeps the byte 0xFF here instead of falling back to
        // the escaped text.
        path = percentDecodedBytes(written).value_or(written);
    } else if (src.isEmpty() || hasOtherScheme(src)) {
        return std::nullopt;
    } else {
        const QByteArray written = src.toUtf8();
        path = percentDecodedBytes(written).value_or(written);
        if (!path.startsWith('/')) {
            if (documentFolder.isEmpty())
                return std::nullopt;
            // Joined as bytes, since a trip through QString could alter a name that is not UTF-8.
            path = QFile::encodeName(documentFolder) + '/' + path;
        }
    }
    if (path.contains('\0'))
        return std::nullopt;
    return path;
}

} // namespace collatix::MediaPath
