#pragma once

#include "export/EffectReference.h"
#include "export/ExportActionType.h"
#include "model/FCPXMLIO.h"
#include "model/LogEntry.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <set>

namespace collatix {

// Appends one line to the processing log, synchronously and in call order.
using Logger = std::function<void(LogEntryType, const QString&)>;
// Posts (current item, number of items, phase label) to the main thread; returns at once.
using ProgressUpdater = std::function<void(std::int64_t, std::int64_t, const QString&)>;
// The local time that names outputs; injected so tests can fix it.
using Clock = std::function<QDateTime()>;

// What every task of one run receives, whatever its workflow: the fields that
// ExportContext and ArchiveExportContext share. Paths stand for the file URLs: local,
// absolute paths.
struct ExportContextFields {
    QString sourceURL;       // the document read for this run (a bundle's Info.fcpxml)
    QString outputDirectory; // the chosen output folder
    QString originalFileName;
    XmlDocumentRef xmlDocument;
    ExportActionType actionType = ExportActionType::colorGrading;
    double buffer = 10;
    double minSegment = 20;
    QString youtubeDescription1;
    QString youtubeDescription2;
    QString notrix1Text;
    QString notrix2Text;
    std::map<QString, EffectReference> roleEffectMappings; // walked in ascending role order
    std::set<QString> includedRoles;
    bool debugMode = true;
    Logger logger;
    ProgressUpdater progressUpdater; // may be empty

    // A note for the status line of a run that succeeds; may be empty.
    std::function<void(const QString&)> noter;

    void log(LogEntryType type, const QString& message) const {
        if (logger)
            logger(type, message);
    }
    void note(const QString& text) const {
        if (noter)
            noter(text);
    }
};

// What every colour-grading and YouTube task of one run receives.
struct ExportContext : ExportContextFields {
    ExportContext() = default;
    explicit ExportContext(ExportContextFields fields) : ExportContextFields(std::move(fields)) {}

    // The output file's name for this run at the given time.
    QString outputFileName(const QDateTime& now = QDateTime::currentDateTime()) const;
    // Where the colour-graded document goes: a file, or Info.fcpxml inside a new bundle.
    QString outputURL(const QDateTime& now = QDateTime::currentDateTime()) const;

    // The platform's path-extension split: (base, extension) at the last ".".
    static std::pair<QString, QString> splitExtension(const QString& name);
};

} // namespace collatix
