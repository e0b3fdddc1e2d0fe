#pragma once

#include <QList>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace collatix {

// FileRules for QML (known there by that name): which dropped or chosen files are taken.
class FileRulesAdapter : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(FileRules)
    QML_SINGLETON

public:
    using QObject::QObject;

    // The first dropped item when it is a local file; an empty URL otherwise.
    Q_INVOKABLE QUrl droppedFile(const QList<QUrl>& urls) const;
    Q_INVOKABLE bool isDocument(const QUrl& file) const;
    Q_INVOKABLE bool isEffect(const QUrl& file) const;
    // The name a refusal shows: a local file's last path component; "" otherwise.
    Q_INVOKABLE QString fileName(const QUrl& file) const;
    // The file chooser's answer, with a bundle's Info.fcpxml standing for the bundle.
    Q_INVOKABLE QUrl chosenDocument(const QUrl& file) const;
};

} // namespace collatix
