#pragma once

#include "app/ContentViewModel.h"
#include "app/WindowServices.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace collatix {

// What the view model asks of its window, answered by the program's choosers
// (ChooserDialogs). It lives as long as the view model (its child), which may outlive
// the window during a run; a chooser still open then closes with it.
class QmlWindowServices : public QObject, public WindowServices {
    Q_OBJECT

public:
    using QObject::QObject;
    void chooseFile(const FileRequest& request, ChosenPath chosen) override;
    void chooseFolder(const QString& title, ChosenPath chosen) override;
    void setClipboardText(const QString& text) override;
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

private:
    QPointer<ContentViewModel> m_viewModel;
};

} // namespace collatix
