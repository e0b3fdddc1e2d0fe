/*
 * Turns the state of the bypass copy phase into log lines, without copying or checking anything
 * itself. Each function works from the values handed to it: one opens the phase, two describe a
 * single asset before and after its copy, and one closes with the totals. A failed copy passes its
 * exception through outcomeLines to failureLines, which unfolds as much detail as the exception's
 * type carries.
 */
#include "archive/BypassCopy.h"

#include "platform/Error.h"
#include "platform/PlatformError.h"

namespace collatix::BypassCopy {

namespace {

QString yesNo(bool value) {
    return value ? QStringLiteral("JA") : QStringLiteral("NEIN");
}

} // namespace

// Gives six lines, or seven when the write test failed. The failure text and the NEIN after it
// both come from writeFailure, so the two cannot disagree.
LogLines openingLines(const Phase& phase) {
    LogLines lines;
    const auto info = [&lines](const QString& message) { lines.push_back({LogEntryType::info, message}); };
    info(QStringLiteral("┌─ DIAGNOSE: Bypass-Kopie-Phase"));
    info(QStringLiteral("│  Pro-Target Sandbox: ") +
         (phase.sandboxed ? QStringLiteral("JA (com.apple.security.app-sandbox aktiv)")
                          : QStringLiteral("NEIN")));
    info(QStringLiteral("│  Ziel-Ordner: ") + phase.mediaFolder);
    info(QStringLiteral("│  Ziel existiert: ") + yesNo(phase.folderExists));
    if (phase.writeFailure)
        info(QStringLiteral("│  Ziel-Schreibtest FEHLGESCHLAGEN: ") + *phase.writeFailure);
    info(QStringLiteral("│  Ziel beschreibbar: ") + yesNo(!phase.writeFailure));
    info(QStringLiteral("└─ Assets zu kopieren: ") + QString::number(phase.candidates));
    return lines;
}

// An asset without a source logs nothing and one already present logs a single line. A copy gives
// four lines, or five when it replaces a file.
LogLines decisionLines(const Decision& decision) {
    switch (decision.kind) {
    case Decision::Kind::noSource:
        return {};
    case Decision::Kind::present:
        return {{LogEntryType::info, QStringLiteral("  ⊙ SKIP (existiert): ") + decision.fileName}};
    case Decision::Kind::copy:
        // Leaves the switch for the copy lines below; a new kind without its own case would end up
        // there too.
        break;
    }
    LogLines lines;
    // The warning comes first, so the log says why an existing file is overwritten before it names
    // the copy.
    if (decision.replaces)
        lines.push_back(
            {LogEntryType::warning,
             QStringLiteral("  ⚠ Ersetzt, weil es nicht die Kopie der Quelle ist: ") + decision.name});
    lines.push_back({LogEntryType::info, QStringLiteral("  → COPY: ") + decision.fileName});
    lines.push_back({LogEntryType::info, QStringLiteral("     Quelle: ") + decision.sourcePath});
    lines.push_back(
        {LogEntryType::info, QStringLiteral("     Quelle existiert: ") + yesNo(decision.sourceExists)});
    lines.push_back({LogEntryType::info, QStringLiteral("     Ziel: ") + decision.target});
    return lines;
}

// A null failure means the copy succeeded. The exception is read during the call and not kept, so
// a pointer to one being handled is enough.
LogLines outcomeLines(const Decision& decision, const std::exception* failure) {
    if (!failure)
        return {{LogEntryType::success, QStringLiteral("     ✓ ERFOLG")}};
    LogLines lines{{LogEntryType::error, QStringLiteral("  ✗ FEHLER: ") + decision.fileName},
                   {LogEntryType::error, QStringLiteral("     Quelle: ") + decision.sourcePath},
                   {LogEntryType::error, QStringLiteral("     Ziel: ") + decision.target}};
    // Appended after the three lines that name the file, so the details read as part of the same
    // error.
    const LogLines details = failureLines(*failure);
    lines.insert(lines.end(), details.begin(), details.end());
    return lines;
}

// The total is printed as the caller counted it, not summed from the three numbers above it.
LogLines closingLines(const Tally& tally) {
    return {{LogEntryType::info, QStringLiteral("┌─ DIAGNOSE: Bypass-Kopie-Ergebnis")},
            {LogEntryType::info, QStringLiteral("│  Kopiert: ") + QString::number(tally.copied)},
            {LogEntryType::info, QStringLiteral("│  Bereits vorhanden: ") + QString::number(tally.present)},
            {LogEntryType::info, QStringLiteral("│  FEHLGESCHLAGEN: ") + QString::number(tally.failed)},
            {LogEntryType::info, QStringLiteral("└─ Gesamt verarbeitet: ") + QString::number(tally.handled)}};
}

// The casts look at the exception's dynamic type, so pass the caught object by reference; a copy
// sliced to std::exception would lose the details. A std::runtime_error gives one line, an Error
// with a domain three, and a PlatformError with a domain up to seven.
LogLines failureLines(const std::exception& failure) {
    const auto* error = dynamic_cast<const Error*>(&failure);
    const QString description = error ? error->description() : QString::fromLocal8Bit(failure.what());
    LogLines lines{{LogEntryType::error, QStringLiteral("     Error: ") + description}};
    const auto add = [&lines](const QString& message) { lines.push_back({LogEntryType::error, message}); };
    // Without a domain the code would say nothing useful, so even a PlatformError stops after its
    // description here.
    if (!error || error->domain().isEmpty())
        return lines;
    add(QStringLiteral("     NSError Domain: ") + error->domain());
    add(QStringLiteral("     NSError Code: ") + QString::number(error->code()));
    const auto* platform = dynamic_cast<const PlatformError*>(error);
    if (!platform)
        return lines;
    // Each of these entries is optional and leaves no line when absent.
    if (const auto text = platform->userInfoText(PlatformError::localizedDescriptionKey))
        add(QStringLiteral("     NSLocalizedDescriptionKey: ") + *text);
    if (const auto text = platform->userInfoText(PlatformError::filePathKey))
        add(QStringLiteral("     NSFilePathErrorKey: ") + *text);
    if (const auto text = platform->userInfoText(PlatformError::urlKey))
        add(QStringLiteral("     NSURLErrorKey: ") + *text);
    // Goes one level deep: the underlying error appears with its domain and code alone.
    if (const auto& underlying = platform->underlying())
        add(QStringLiteral("     NSUnderlyingError: Domain=") + underlying->domain +
            QStringLiteral(", Code=") + QString::number(underlying->code));
    return lines;
}

} // namespace collatix::BypassCopy
