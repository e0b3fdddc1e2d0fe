/*
 * Trims, counts, cuts, formats and orders text on top of Qt's Unicode support. Both trims share
 * one loop and differ only in the predicate that picks what to strip. The functions keep no state
 * between calls, so they can be called in any order.
 */
#include "model/Text.h"

#include <QList>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <charconv>

namespace collatix {

namespace {

bool isHorizontal(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isWhitespaceOrNewline(QChar c) {
    switch (c.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return isHorizontal(c);
    }
}

template <typename Pred> QString trimmedBy(const QString& text, Pred pred) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && pred(text[begin]))
        ++begin;
    // The check against begin ends this loop on an all-blank text, where begin has already reached
    // the end and the result is empty.
    while (end > begin && pred(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString Text::trimmedHorizontal(const QString& text) {
    return trimmedBy(text, isHorizontal);
}

QString Text::trimmedWhitespaceAndNewlines(const QString& text) {
    return trimmedBy(text, isWhitespaceOrNewline);
}

qsizetype Text::graphemeCount(const QString& text) {
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The finder starts at 0 and reports the end of each cluster, then -1, so "e" followed by
    // U+0301 counts as 1.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString Text::graphemePrefix(const QString& text, qsizetype n) {
    if (n <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    qsizetype position = 0;
    while (count < n) {
        position = finder.toNextBoundary();
        if (position == -1)
            return text;
        ++count;
    }
    return text.left(position);
}

QString Text::seconds(double value) {
    char buffer[64];
    // Two bytes stay free for the ".0" below: 10 prints as "10" and becomes "10.0", while a point,
    // an exponent or the letters of inf and nan rule the suffix out.
    char* end = std::to_chars(buffer, buffer + sizeof buffer - 2, value).ptr;
    bool plain = true;
    for (const char* c = buffer; c != end; ++c)
        if (!((*c >= '0' && *c <= '9') || *c == '-'))
            plain = false;
    if (plain) {
        *end++ = '.';
        *end++ = '0';
    }
    return QString::fromLatin1(buffer, end - buffer);
}

QString Text::lowercased(const QString& text) {
    return text.toLower();
}

// U+1F600 sorts after U+FFFD here, though its first UTF-16 unit, D83D, is smaller. Composed and
// decomposed forms of a letter tie: neither is less.
bool Text::codePointLess(const QString& a, const QString& b) {
    const QList<uint> left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

} // namespace collatix
