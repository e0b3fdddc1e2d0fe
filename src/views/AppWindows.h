#pragma once

#include "app/ContentViewModel.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSet>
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

    QQmlEngine* m_engine = nullptr;
    QSet<QQuickWindow*> m_windows;
    // The window a further one cascades from when none is active.
    QPointer<QQuickWindow> m_lastOpened;
};

} // namespace collatix
