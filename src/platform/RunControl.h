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
// A stop never blocks: the child is asked to end (SIGTERM), killed when it has not ended
// after 3 s, and its wait resumes from the event loop once it has ended, so the window
// keeps answering meanwhile. A quit of the application is held back until every run
// and child has ended.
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
    // Stops the run and returns at once: its running child is terminated (killed after
    // 3 s), and its wait resumes with the cause once the child has ended; a wait for a
    // turn resumes before this returns. Every later child of the run fails at once with
    // RunInterrupted(cause), and every later turn resumes at once.
    void stop(RunInterrupted::Cause cause);
    bool isStopped() const { return m_stopped; }

    // Stops every run and every child outside a run, as stop does, for the quit; until
    // the last of them has ended no child starts. stopAllWhenQuitting (called by the
    // first wait) makes the application's quit do this first and go ahead afterwards.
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
