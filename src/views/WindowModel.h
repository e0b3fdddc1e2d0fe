#pragma once

#include "app/ContentViewModel.h"
#include "app/WindowServices.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace collatix {

// What the view model asks of its window, answered by the window's dialogs. It lives
// as long as the view model (its child), which may outlive the window during a run.
class QmlWindowServices : public QObject, public WindowServices {
    Q_OBJECT

public:
    using QObject::QObject;
    void chooseFile(const QString& title, const QStringList& extensions, ChosenPath chosen) override;
    void chooseFolder(const QString& title, ChosenPath chosen) override;
    void setClipboardText(const QString& text) override;
    // The open chooser's answer: a local file URL, or an empty URL for cancel.
    void answer(const QUrl& url);

signals:
    void fileChooserRequested(const QString& title, const QStringList& extensions);
    void folderChooserRequested(const QString& title);

private:
    ChosenPath m_pending;
};

// One window's view model with the window's services. Made by the window; when the
// window goes while a run is under way, the view model is kept until the run ends.
class WindowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(collatix::ContentViewModel* viewModel READ viewModel CONSTANT)

public:
    explicit WindowModel(QObject* parent = nullptr);
    ~WindowModel() override;

    ContentViewModel* viewModel() const { return m_viewModel; }
    // The view models of every window.
    static QList<ContentViewModel*> viewModels();
    // The chooser's answer: the chosen URL, or an empty one when it was cancelled.
    Q_INVOKABLE void answerChooser(const QUrl& url);

signals:
    // The extensions are bare ("fcpxml", "fcpxmld").
    void fileChooserRequested(const QString& title, const QStringList& extensions);
    void folderChooserRequested(const QString& title);

private:
    QPointer<ContentViewModel> m_viewModel;
    QPointer<QmlWindowServices> m_services;
};

} // namespace collatix
