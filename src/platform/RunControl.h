#pragma once

#include "platform/RunInterrupted.h"

#include <coroutine>
#include <memory>
#include <optional>

class QProcess;

namespace collatix {

namespace detail {
struct Suspension;
}

// The waits of one run (its child processes and its turns of the event loop), so that
// the run can be stopped as a whole: a window's run when the window closes, every run
// when the application quits. Code belongs to the run whose Scope it executes in;
// every wait resumes its coroutine inside the scope of the run that started it.
//
// Stopping needs no event loop: at the application's quit the loop has already ended,
// and queued work would never run. The child is stopped and waited for on the spot and
// the waiting coroutine resumes before stop returns, so the run ends with its status
// and log line there and then.
class RunControl {
public:
    RunControl() = default;
    ~RunControl();
    RunControl(const RunControl&) = delete;
    RunControl& operator=(const RunControl&) = delete;

    // The run the executing code belongs to; null outside every run.
    static RunControl* current();

    class Scope {
    public:
        explicit Scope(RunControl* run);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        RunControl* m_previous;
    };

    // For a new run: not stopped.
    void reset();
    // Stops the run: its running child is terminated (killed after 3 s) and waited for,
    // its suspended wait resumes before this returns, and every later child of the run
    // fails at once with RunInterrupted(cause). A turn of the event loop still resumes,
    // at once.
    void stop(RunInterrupted::Cause cause);
    bool isStopped() const { return m_stopped; }

    // Stops every run and every child outside a run, as stop does, for the quit. The
    // first call connects it to the application's aboutToQuit.
    static void stopAll();
    static void stopAllWhenQuitting();

    // Throws RunInterrupted(program) when the current run is stopped or the application
    // is quitting: the child is not started.
    static void refuseStartWhenStopped(const QString& program);

    // Awaits the end of a started child. Resumes with none when the child ended by itself,
    // with the cause when the run was stopped and the child with it.
    class ChildFinished {
    public:
        explicit ChildFinished(QProcess& process);
        bool await_ready() const;
        void await_suspend(std::coroutine_handle<> waiting);
        std::optional<RunInterrupted::Cause> await_resume() const;

    private:
        QProcess& m_process;
        std::shared_ptr<detail::Suspension> m_suspension;
    };

    // One turn of the event loop: what is queued before it (progress, drawing, another
    // window's work) takes effect before the caller goes on. Resumes at once in a stopped
    // run and while the application quits; never throws.
    class NextTurn {
    public:
        bool await_ready() const;
        void await_suspend(std::coroutine_handle<> waiting);
        void await_resume() const noexcept {}

    private:
        std::shared_ptr<detail::Suspension> m_suspension;
    };
    static NextTurn nextTurn() { return {}; }

private:
    bool m_stopped = false;
    RunInterrupted::Cause m_cause = RunInterrupted::Cause::stop;
};

} // namespace collatix
