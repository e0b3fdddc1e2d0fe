/*
 * Tracks open windows per QML engine and decides when the application may quit. A window enters
 * the list in openWindow, is deleted once it is hidden, and leaves the list in windowGone, which
 * calls quitWhenIdle when the list is empty. View models handed to keepUntilRunEnds sit in a set
 * shared by all engines and hold that quit back until they are destroyed. A quit command goes
 * through requestQuit, which either closes the windows or has one of them ask, and then through
 * answerQuit.
 */
#include "AppWindows.h"

#include "WindowModel.h"
#include "WindowSizing.h"
#include "app/StopQuestionText.h"
#include "platform/RunControl.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QQmlComponent>
#include <algorithm>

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
    // The signal comes before the engine deletes its children, so this object still exists here. A
    // stale entry would give a dangling pointer to a later engine at the same address.
    connect(engine, &QObject::destroyed, this, [engine] { instances().remove(engine); });
}

AppWindows* AppWindows::create(QQmlEngine* engine, QJSEngine*) {
    AppWindows* windows = forEngine(engine);
    // The engine already deletes this object as its child, so the QML side must not own it as
    // well.
    QJSEngine::setObjectOwnership(windows, QJSEngine::CppOwnership);
    return windows;
}

AppWindows* AppWindows::forEngine(QQmlEngine* engine) {
    if (AppWindows* existing = instances().value(engine))
        return existing;
    // The constructor enters the object in the map, so the next call finds it.
    return new AppWindows(engine);
}

QQuickWindow* AppWindows::openWindow() {
    QQuickWindow* active = qobject_cast<QQuickWindow*>(QGuiApplication::focusWindow());
    // Chosen before the new window replaces m_lastOpened, or the window would be placed relative
    // to itself.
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
    m_windows.append(window);
    m_lastOpened = window;
    emit windowCountChanged();
    connect(window, &QQuickWindow::visibleChanged, this, [this, window] {
        // A closed window is hidden; it goes with its view and view model.
        if (!window->isVisible())
            window->deleteLater();
    });
    // By now only the QObject part of the window is left, so windowGone may use the pointer for
    // comparison only.
    connect(window, &QObject::destroyed, this, [this, window] { windowGone(window); });
    WindowSizing::placeNewWindow(window, active && active->isVisible() ? active : nullptr);
    window->show();
    return window;
}

void AppWindows::closeAll() {
    // A copy, so that a change to m_windows while windows close cannot disturb the loop.
    const QList<QQuickWindow*> windows = m_windows;
    for (QQuickWindow* window : windows)
        window->close();
}

ContentViewModel* AppWindows::viewModelOf(const QQuickWindow* window) {
    return window ? window->property("viewModel").value<ContentViewModel*>() : nullptr;
}

bool AppWindows::runsIn(const QQuickWindow* window) {
    const ContentViewModel* viewModel = viewModelOf(window);
    return viewModel && viewModel->isRunActive();
}

void AppWindows::requestQuit() {
    if (m_quitAsker) {
        m_quitAsker->raise();
        m_quitAsker->requestActivate();
        return;
    }
    if (!hasActiveRun()) {
        closeAll();
        return;
    }
    auto* active = qobject_cast<QQuickWindow*>(QGuiApplication::focusWindow());
    if (!m_windows.contains(active))
        active = nullptr;
    // With A active but idle and B and C running, the loop picks B, the earliest opened window
    // that has a run.
    QQuickWindow* asker = runsIn(active) ? active : nullptr;
    for (QQuickWindow* window : std::as_const(m_windows))
        if (!asker && runsIn(window))
            asker = window;
    // Only closed windows' runs are left: the window the user works in asks.
    if (!asker)
        asker = active ? active : m_windows.value(0);
    // With no window open value(0) gives null, and the request ends without a question or a stop.
    if (!asker)
        return;
    m_quitAsker = asker;
    asker->raise();
    asker->requestActivate();
    const QVariantMap question = stopQuestion(asker, false);
    const bool asked = QMetaObject::invokeMethod(
        asker, "askToQuit", Q_ARG(QString, question.value(QStringLiteral("title")).toString()),
        Q_ARG(QString, question.value(QStringLiteral("message")).toString()));
    // Otherwise the next quit would only raise this window and never ask.
    if (!asked)
        m_quitAsker.clear();
}

void AppWindows::answerQuit(bool stop) {
    m_quitAsker.clear();
    if (!stop)
        return;
    stopAllRuns();
    closeAll();
}

QVariantMap AppWindows::stopQuestion(QQuickWindow* asking, bool onlyThisWindow) const {
    using Where = StopQuestionText::Where;
    QList<StopQuestionText::Run> runs;
    const auto add = [&runs](const ContentViewModel* viewModel, Where where) {
        if (const std::optional<ExportActionType> action = viewModel ? viewModel->runAction() : std::nullopt)
            runs.append({*action, viewModel->originalFileName(), where});
    };
    add(viewModelOf(asking), Where::thisWindow);
    if (!onlyThisWindow) {
        for (const QQuickWindow* window : m_windows)
            if (window != asking)
                add(viewModelOf(window), Where::otherWindow);
        QList<ContentViewModel*> closed = runningWithoutWindow().values();
        // A QSet has no fixed order; sorting by address lists the same runs alike each time.
        std::sort(closed.begin(), closed.end());
        for (const ContentViewModel* viewModel : std::as_const(closed))
            add(viewModel, Where::closedWindow);
    }
    return {{QStringLiteral("title"), StopQuestionText::title(runs.size())},
            {QStringLiteral("message"), StopQuestionText::message(runs)}};
}

// A kept view model counts until it is destroyed, even if its run has just ended.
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
    m_windows.removeOne(window);
    emit windowCountChanged();
    if (m_windows.isEmpty()) {
        emit allClosed();
        quitWhenIdle();
    }
}

void AppWindows::keepUntilRunEnds(ContentViewModel* viewModel) {
    runningWithoutWindow().insert(viewModel);
    // Without a parent the view model outlives the window that is going away.
    viewModel->setParent(nullptr);
    QObject::connect(viewModel, &QObject::destroyed, [viewModel] {
        runningWithoutWindow().remove(viewModel);
        quitWhenIdle();
    });
    // Deleted once its run has ended, with its status set and its notification sent.
    viewModel->deleteAfterRun();
}

// Called again at each event that may clear the last obstacle: if the last window closes while one
// kept run goes on, the first call returns at the set check, and the call from that view model's
// destruction quits.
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
