/*
 * Stands in for a window's services in tests: each request is recorded in the fields and, for a
 * chooser, answered before the call returns.
 */
#pragma once

#include "app/WindowServices.h"

#include <optional>

namespace collatix::test {

// Answers every chooser at once with the path set beforehand (none: cancelled).
struct FakeWindowServices : WindowServices {
    std::optional<QString> fileAnswer;
    std::optional<QString> folderAnswer;
    // Gathers the titles of file and folder requests in order, while extensions and startFolder
    // keep only the last file request's values.
    QStringList titles;
    QStringList extensions;
    std::optional<QString> startFolder;
    std::optional<QString> clipboard;

    void chooseFile(const FileRequest& request, ChosenPath chosen) override {
        titles << request.title;
        extensions = request.extensions;
        startFolder = request.startFolder;
        // Called last, so the callback already finds this request recorded.
        chosen(fileAnswer);
    }
    void chooseFolder(const QString& title, ChosenPath chosen) override {
        titles << title;
        chosen(folderAnswer);
    }
    void setClipboardText(const QString& text) override { clipboard = text; }
};

} // namespace collatix::test
