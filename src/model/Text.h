#pragma once

#include <QString>

namespace collatix {

// Text rules shared by the tasks. QString::trimmed() strips more than they allow.
struct Text {
    // Strips Unicode space separators (Zs) and tabs at both ends; line breaks stay.
    static QString trimmedHorizontal(const QString& text);
    // Strips Zs, tabs and line breaks (LF, VT, FF, CR, NEL, U+2028, U+2029) at both ends.
    static QString trimmedWhitespaceAndNewlines(const QString& text);
    // Characters as the user sees them (extended grapheme clusters).
    static qsizetype graphemeCount(const QString& text);
    // The first n grapheme clusters, or the whole text when it is shorter.
    static QString graphemePrefix(const QString& text, qsizetype n);
    // Seconds for log lines: the shortest text that reads back as the same double,
    // ".0" kept on whole values, never localised ("10.0", "0.1", "1e+20").
    static QString seconds(double value);
    // Full Unicode lower-casing.
    static QString lowercased(const QString& text);
    // Order of Unicode scalar values after canonical composition: capitals before small
    // letters, and a character beyond the Basic Multilingual Plane after every one inside
    // it (UTF-16 order would put it among U+D800..U+DFFF).
    static bool codePointLess(const QString& a, const QString& b);
};

} // namespace collatix
