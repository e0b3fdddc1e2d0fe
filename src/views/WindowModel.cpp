/*
 * Gives a window its view model and answers that view model's requests through the program's
 * choosers and the clipboard. Each living WindowModel stands in one shared set, from which
 * viewModels() collects; the destructor takes it out and then either deletes the view model or
 * hands it over.
 */
#include "WindowModel.h"

#include "AppWindows.h"
#include "ChooserDialogs.h"
#include "app/FileRules.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSet>

namespace collatix {

void QmlWindowServices::chooseFile(const FileRequest& file, ChosenPath chosen) {
    ChooserDialogs::Request request;
    request.title = file.title;
    QStringList patterns;
    for (const QString& extension : file.extensions)
        patterns << QStringLiteral("*.") + extension;
    request.nameFilters = {file.kind + QStringLiteral(" (") + patterns.join(u' ') + u')'};
    request.preferredFolder = file.startFolder;
    // A bundle is a folder the chooser cannot pick: its Info.fcpxml stands for it.
    const bool documents = file.extensions.contains(QStringLiteral("fcpxmld"));
    ChooserDialogs::open(request, this, [documents, chosen = std::move(chosen)](std::optional<QString> path) {
        if (path && documents) {
            path = FileRules::documentForChosenFile(*path);
            // Remembered as a file, so that after /a/Film.fcpxmld the next chooser starts in /a
            // and not inside the bundle.
            ChooserDialogs::rememberChosen(*path, false);
        }
        chosen(path);
    });
}

void QmlWindowServices::chooseFolder(const QString& title, ChosenPath chosen) {
    ChooserDialogs::Request request;
    request.title = title;
    request.folders = true;
    ChooserDialogs::open(request, this, std::move(chosen));
}

void QmlWindowServices::setClipboardText(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

namespace {

QSet<WindowModel*>& windowModels() {
    static QSet<WindowModel*> set;
    return set;
}

} // namespace

QList<ContentViewModel*> WindowModel::viewModels() {
    QList<ContentViewModel*> list;
    // A QSet has no order, so the list does not follow the order in which windows were opened.
    for (const WindowModel* model : windowModels())
        if (model->m_viewModel)
            list << model->m_viewModel;
    return list;
}

WindowModel::WindowModel(QObject* parent) : QObject(parent) {
    windowModels().insert(this);
    auto* services = new QmlWindowServices;
    m_viewModel = new ContentViewModel(services);
    // The view model needs its services at construction, so they are made first and become its
    // child afterwards. The view model itself gets no parent: the destructor below decides when it
    // goes.
    services->setParent(m_viewModel);
}

WindowModel::~WindowModel() {
    windowModels().remove(this);
    if (!m_viewModel)
        return;
    if (m_viewModel->isRunActive())
        AppWindows::keepUntilRunEnds(m_viewModel);
    else
        delete m_viewModel;
}

} // namespace collatix
