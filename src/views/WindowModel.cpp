#include "WindowModel.h"

#include "AppWindows.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSet>

namespace collatix {

void QmlWindowServices::chooseFile(const QString& title, const QStringList& extensions, ChosenPath chosen) {
    m_pending = std::move(chosen);
    emit fileChooserRequested(title, extensions);
}

void QmlWindowServices::chooseFolder(const QString& title, ChosenPath chosen) {
    m_pending = std::move(chosen);
    emit folderChooserRequested(title);
}

void QmlWindowServices::setClipboardText(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

void QmlWindowServices::answer(const QUrl& url) {
    ChosenPath pending = std::move(m_pending);
    m_pending = nullptr;
    if (!pending)
        return;
    if (url.isEmpty() || !url.isLocalFile())
        pending(std::nullopt);
    else
        pending(url.toLocalFile());
}

namespace {

QSet<WindowModel*>& windowModels() {
    static QSet<WindowModel*> set;
    return set;
}

} // namespace

QList<ContentViewModel*> WindowModel::viewModels() {
    QList<ContentViewModel*> list;
    for (const WindowModel* model : windowModels())
        if (model->m_viewModel)
            list << model->m_viewModel;
    return list;
}

WindowModel::WindowModel(QObject* parent) : QObject(parent) {
    windowModels().insert(this);
    auto* services = new QmlWindowServices;
    m_viewModel = new ContentViewModel(services);
    services->setParent(m_viewModel);
    m_services = services;
    connect(services, &QmlWindowServices::fileChooserRequested, this, &WindowModel::fileChooserRequested);
    connect(services, &QmlWindowServices::folderChooserRequested, this, &WindowModel::folderChooserRequested);
}

WindowModel::~WindowModel() {
    windowModels().remove(this);
    if (!m_viewModel)
        return;
    if (m_services)
        disconnect(m_services, nullptr, this, nullptr);
    if (m_viewModel->isRunActive())
        AppWindows::keepUntilRunEnds(m_viewModel);
    else
        delete m_viewModel;
}

void WindowModel::answerChooser(const QUrl& url) {
    if (m_services)
        m_services->answer(url);
}

} // namespace collatix
