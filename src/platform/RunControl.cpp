/*
 * Keeps a list of suspended coroutines and resumes each one once, either when its event arrives or
 * when its run is stopped. An awaiter registers a suspension, and the event loop later resumes it
 * through a weak pointer; stopping takes the direct way, halting the child and resuming on the
 * spot. The list, the current run and the quit counter are shared without a lock, so all of this
 * belongs on one thread.
 */
#include "platform/RunControl.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QProcess>
#include <algorithm>
#include <vector>

namespace collatix {

namespace detail {

struct Suspension {
    RunControl* run = nullptr; // null for a child outside every run (an installer's unzip)
    std::coroutine_handle<> waiting;
    QPointer<QProcess> process; // null for a turn of the event loop
    bool resumed = false;
    std::optional<RunInterrupted::Cause> stoppedBy;
};

} // namespace detail

namespace {

using detail::Suspension;

RunControl* currentRun = nullptr;
// A counter, so that a nested stopAll does not end the quitting state of the outer one.
int quitting = 0;

std::vector<std::shared_ptr<Suspension>>& suspended() {
    static std::vector<std::shared_ptr<Suspension>> list;
    return list;
}

// Pass a shared pointer of the caller's own, not an element of the list, which the erase would
// shift. Flag and list are settled before the coroutine continues, because it may register new
// waits or stop runs itself.
void resume(const std::shared_ptr<Suspension>& suspension) {
    if (suspension->resumed)
        return;
    suspension->resumed = true;
    auto& list = suspended();
    list.erase(std::remove(list.begin(), list.end(), suspension), list.end());
    const RunControl::Scope scope(suspension->run);
    suspension->waiting.resume();
}

// On a later turn of the event loop, never inside the signal that reports the end: the
// resumed coroutine destroys the process that emits it.
void resumeLater(const std::weak_ptr<Suspension>& weak) {
    // A stop may have resumed the coroutine before this call is delivered; the weak pointer or the
    // resumed flag then makes it do nothing.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak] {
            if (const auto suspension = weak.lock())
                resume(suspension);
        },
        Qt::QueuedConnection);
}

void halt(Suspension& suspension, RunInterrupted::Cause cause) {
    QProcess* process = suspension.process;
    // A turn of the event loop, or a child that has already ended, gets no cause, so its wait
    // resumes as if nothing had been stopped.
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(-1);
    }
    suspension.stoppedBy = cause;
}

std::shared_ptr<Suspension> firstOf(const RunControl* run) {
    for (const auto& suspension : suspended())
        if (suspension->run == run)
            return suspension;
    return nullptr;
}

void registerSuspension(const std::shared_ptr<Suspension>& suspension) {
    RunControl::stopAllWhenQuitting();
    suspended().push_back(suspension);
}

} // namespace

// Waits can outlive the run; they go on as waits outside every run, which stopAll still reaches.
RunControl::~RunControl() {
    for (const auto& suspension : suspended())
        if (suspension->run == this)
            suspension->run = nullptr;
    if (currentRun == this)
        currentRun = nullptr;
}

RunControl* RunControl::current() {
    return currentRun;
}

RunControl::Scope::Scope(RunControl* run) : m_previous(currentRun) {
    currentRun = run;
}

RunControl::Scope::~Scope() {
    currentRun = m_previous;
}

void RunControl::reset() {
    m_stopped = false;
    m_cause = RunInterrupted::Cause::stop;
}

void RunControl::stop(RunInterrupted::Cause cause) {
    // Set before the loop: a resumed coroutine then cannot start another child or suspend for a
    // turn, so the loop runs out of waits.
    m_stopped = true;
    m_cause = cause;
    // The resumed run may end and its owner go away: only the address is compared here.
    const RunControl* self = this;
    while (const auto suspension = firstOf(self)) {
        halt(*suspension, cause);
        resume(suspension);
    }
}

void RunControl::stopAll() {
    ++quitting;
    while (!suspended().empty()) {
        // The front is fetched anew each time, since stopping a run can remove several entries.
        const auto suspension = suspended().front();
        if (suspension->run) {
            suspension->run->stop(RunInterrupted::Cause::quit);
            continue;
        }
        halt(*suspension, RunInterrupted::Cause::quit);
        resume(suspension);
    }
    --quitting;
}

void RunControl::stopAllWhenQuitting() {
    // Cleared when the application object is destroyed, so a later one is connected again.
    static QPointer<QCoreApplication> connected;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || connected == application)
        return;
    QObject::connect(application, &QCoreApplication::aboutToQuit, application, &RunControl::stopAll);
    connected = application;
}

void RunControl::refuseStartWhenStopped(const QString& program) {
    if (quitting)
        throw RunInterrupted(program, RunInterrupted::Cause::quit);
    if (const RunControl* run = current(); run && run->m_stopped)
        throw RunInterrupted(program, run->m_cause);
}

// ---- Waiting for a child ----

RunControl::ChildFinished::ChildFinished(QProcess& process) : m_process(process) {}

bool RunControl::ChildFinished::await_ready() const {
    if (m_process.state() == QProcess::NotRunning)
        return true;
    // Without an application there is no event loop to resume from.
    if (!QCoreApplication::instance()) {
        m_process.waitForFinished(-1);
        return true;
    }
    return false;
}

void RunControl::ChildFinished::await_suspend(std::coroutine_handle<> waiting) {
    // Reached only when await_ready returned false; otherwise m_suspension stays null and
    // await_resume reports no cause.
    auto suspension = std::make_shared<Suspension>();
    suspension->run = current();
    suspension->waiting = waiting;
    suspension->process = &m_process;
    m_suspension = suspension;
    const std::weak_ptr<Suspension> weak = suspension;
    QObject::connect(&m_process, &QProcess::stateChanged, &m_process, [weak](QProcess::ProcessState state) {
        if (state == QProcess::NotRunning)
            resumeLater(weak);
    });
    registerSuspension(suspension);
}

std::optional<RunInterrupted::Cause> RunControl::ChildFinished::await_resume() const {
    return m_suspension ? m_suspension->stoppedBy : std::nullopt;
}

// ---- A turn of the event loop ----

bool RunControl::NextTurn::await_ready() const {
    const RunControl* run = current();
    return quitting || (run && run->m_stopped) || !QCoreApplication::instance();
}

void RunControl::NextTurn::await_suspend(std::coroutine_handle<> waiting) {
    auto suspension = std::make_shared<Suspension>();
    suspension->run = current();
    suspension->waiting = waiting;
    m_suspension = suspension;
    registerSuspension(suspension);
    resumeLater(suspension);
}

} // namespace collatix
