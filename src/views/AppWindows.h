#pragma once

#include "app/ContentViewModel.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace collatix {

// The program's windows: a new one for the new-window command, each with its own
// view model, and the end of the program once the last window is closed and no run
// of a closed window is still under way.
class AppWindows : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int windowCount READ windowCount NOTIFY windowCountChanged)

public:
    static AppWindows* create(QQmlEngine* engine, QJSEngine*);
    static AppWindows* forEngine(QQmlEngine* engine);

    // Opens a further window with its own view model; returns it, or null on failure.
    Q_INVOKABLE QQuickWindow* openWindow();
    // The quit command: every window closes; the program ends once no run is left.
    Q_INVOKABLE void closeAll();
    // The quit command of any window. With a run under way it asks first, once for
    // every run: in the active window when that has a run, else in a window with a
    // run, raised and activated; a second quit while it asks brings that window up.
    // Without a run every window closes.
    Q_INVOKABLE void requestQuit();
    // The answer to the quit's question: stopping ends every run and closes every window.
    Q_INVOKABLE void answerQuit(bool stop);
    // The question before runs are stopped, as asked in that window: {title, message}
    // naming each run; only that window's run for its close, every run for the quit.
    Q_INVOKABLE QVariantMap stopQuestion(QQuickWindow* asking, bool onlyThisWindow) const;
    // Whether a run of any window is under way: the quit command asks first then.
    Q_INVOKABLE bool hasActiveRun() const;
    // Stops every run, for the quit, and returns at once: each ends as failed once its
    // child has ended.
    Q_INVOKABLE void stopAllRuns();
    int windowCount() const { return int(m_windows.size()); }

    // A closed window's view model whose run is still under way: deleted, and the
    // program allowed to end, once the run has finished.
    static void keepUntilRunEnds(ContentViewModel* viewModel);
    // The program ends when the last window is gone (set by the program, not by tests).
    static void setQuitWhenIdle(bool quit);

signals:
    void allClosed();
    void windowCountChanged();

private:
    explicit AppWindows(QQmlEngine* engine);
    void windowGone(QQuickWindow* window);
    static void quitWhenIdle();

    static ContentViewModel* viewModelOf(const QQuickWindow* window);
    static bool runsIn(const QQuickWindow* window);

    QQmlEngine* m_engine = nullptr;
    // In the order they were opened.
    QList<QQuickWindow*> m_windows;
    // The window that asks the quit's question until it is answered.
    QPointer<QQuickWindow> m_quitAsker;
    // The window a further one cascades from when none is active.
    QPointer<QQuickWindow> m_lastOpened;
};

} // namespace collatix
