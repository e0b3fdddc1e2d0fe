#include "AppWindows.h"

#include "WindowModel.h"
#include "WindowSizing.h"
#include "platform/RunControl.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QQmlComponent>

namespace collatix {

namespace {

QHash<QQmlEngine*, AppWindows*>& instances() {
    static QHash<QQmlEngine*, AppWindows*> map;
    return map;
}

QSet<ContentViewModel*>& runningWithoutWindow() {
    static QSet<ContentViewModel*> set;
    return set;
}

bool& quitsWhenIdle() {
    static bool quits = false;
    return quits;
}

} // namespace

void AppWindows::setQuitWhenIdle(bool quit) {
    quitsWhenIdle() = quit;
}

AppWindows::AppWindows(QQmlEngine* engine) : QObject(engine), m_engine(engine) {
    instances().insert(engine, this);
    connect(engine, &QObject::destroyed, this, [engine] { instances().remove(engine); });
}

AppWindows* AppWindows::create(QQmlEngine* engine, QJSEngine*) {
    AppWindows* windows = forEngine(engine);
    QJSEngine::setObjectOwnership(windows, QJSEngine::CppOwnership);
    return windows;
}

AppWindows* AppWindows::forEngine(QQmlEngine* engine) {
    if (AppWindows* existing = instances().value(engine))
        return existing;
    return new AppWindows(engine);
}

QQuickWindow* AppWindows::openWindow() {
    QQuickWindow* active = qobject_cast<QQuickWindow*>(QGuiApplication::focusWindow());
    if (!m_windows.contains(active))
        active = m_lastOpened;
    QQmlComponent component(m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Collatix/Main.qml")));
    // Shown once it is placed.
    QObject* object = component.createWithInitialProperties({{QStringLiteral("visible"), false}});
    auto* window = qobject_cast<QQuickWindow*>(object);
    if (!window) {
        qWarning().noquote() << component.errorString();
        delete object;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    m_windows.insert(window);
    m_lastOpened = window;
    emit windowCountChanged();
    connect(window, &QQuickWindow::visibleChanged, this, [this, window] {
        // A closed window is hidden; it goes with its view and view model.
        if (!window->isVisible())
            window->deleteLater();
    });
    connect(window, &QObject::destroyed, this, [this, window] { windowGone(window); });
    WindowSizing::placeNewWindow(window, active && active->isVisible() ? active : nullptr);
    window->show();
    return window;
}

void AppWindows::closeAll() {
    const QSet<QQuickWindow*> windows = m_windows;
    for (QQuickWindow* window : windows)
        window->close();
}

bool AppWindows::hasActiveRun() const {
    if (!runningWithoutWindow().isEmpty())
        return true;
    for (const ContentViewModel* viewModel : WindowModel::viewModels())
        if (viewModel->isRunActive())
            return true;
    return false;
}

void AppWindows::stopAllRuns() {
    RunControl::stopAll();
}

void AppWindows::windowGone(QQuickWindow* window) {
    m_windows.remove(window);
    emit windowCountChanged();
    if (m_windows.isEmpty()) {
        emit allClosed();
        quitWhenIdle();
    }
}

void AppWindows::keepUntilRunEnds(ContentViewModel* viewModel) {
    runningWithoutWindow().insert(viewModel);
    viewModel->setParent(nullptr);
    QObject::connect(viewModel, &QObject::destroyed, [viewModel] {
        runningWithoutWindow().remove(viewModel);
        quitWhenIdle();
    });
    // Deleted once its run has ended, with its status set and its notification sent.
    viewModel->deleteAfterRun();
}

void AppWindows::quitWhenIdle() {
    if (!quitsWhenIdle() || !runningWithoutWindow().isEmpty())
        return;
    for (AppWindows* windows : instances())
        if (!windows->m_windows.isEmpty())
            return;
    if (QCoreApplication::instance())
        QCoreApplication::quit();
}

} // namespace collatix
