#include "platform/RunControl.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace collatix {

namespace detail {

struct Suspension {
    RunControl* run = nullptr; // null for a child outside every run (an installer's unzip)
    std::coroutine_handle<> waiting;
    QPointer<QProcess> process; // the child waited for; null for a turn of the event loop
    bool isChild = false;
    bool resumed = false;
    std::optional<RunInterrupted::Cause> stoppedBy;
};

} // namespace detail

namespace {

using detail::Suspension;

// A stopped child has this long to end by itself before it is killed.
constexpr int graceMs = 3000;

RunControl* currentRun = nullptr;
// From stopAll until every wait has ended: no child starts, no turn is waited for.
bool quitting = false;
// A quit of the application held back until the waits have ended.
bool quitHeldBack = false;

std::vector<std::shared_ptr<Suspension>>& suspended() {
    static std::vector<std::shared_ptr<Suspension>> list;
    return list;
}

void settleLater();

void resume(const std::shared_ptr<Suspension>& suspension) {
    if (suspension->resumed)
        return;
    suspension->resumed = true;
    auto& list = suspended();
    list.erase(std::remove(list.begin(), list.end(), suspension), list.end());
    {
        const RunControl::Scope scope(suspension->run);
        suspension->waiting.resume();
    }
    if (quitting)
        settleLater();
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

// Asks the child to end and kills it when its grace time is over; its wait resumes, with
// the cause, once it has ended. Nothing here waits.
void halt(Suspension& suspension, RunInterrupted::Cause cause) {
    QProcess* process = suspension.process;
    if (!process || process->state() == QProcess::NotRunning || suspension.stoppedBy)
        return;
    suspension.stoppedBy = cause;
    process->terminate();
    QTimer::singleShot(graceMs, Qt::PreciseTimer, process, [process] {
        if (process->state() != QProcess::NotRunning)
            process->kill();
    });
}

// Once no wait is left after a stopAll: a quit held back goes ahead, or new children may
// start again.
void settle() {
    if (!quitting || !suspended().empty())
        return;
    if (quitHeldBack) {
        quitHeldBack = false;
        QCoreApplication::exit(0); // the quit stays under way until aboutToQuit
        return;
    }
    quitting = false;
}

void settleLater() {
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, &settle, Qt::QueuedConnection);
}

// Holds a quit of the application back while a run or a child is under way: they are
// stopped first, and the quit follows once the last has ended.
class QuitGuard : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Quit || watched != QCoreApplication::instance())
            return false;
        if (suspended().empty() && !currentRun && !quitting)
            return false;
        quitHeldBack = true;
        RunControl::stopAll();
        return true;
    }
};

// The loop has ended: what still waits is asked to end, and the program's end takes
// its children with it (they end with their parent).
void finishQuit() {
    for (const auto& suspension : std::vector(suspended()))
        halt(*suspension, RunInterrupted::Cause::quit);
    quitHeldBack = false;
    quitting = false;
}

void registerSuspension(const std::shared_ptr<Suspension>& suspension) {
    RunControl::stopAllWhenQuitting();
    suspended().push_back(suspension);
}

// The waits of one run (or of every run), halted children first, then the turns resumed:
// a resumed run may end and its owner go away.
void stopWaits(const std::vector<std::shared_ptr<Suspension>>& waits, RunInterrupted::Cause cause) {
    for (const auto& suspension : waits)
        if (suspension->isChild)
            halt(*suspension, cause);
    for (const auto& suspension : waits)
        if (!suspension->isChild)
            resume(suspension);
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
    m_stopped = true;
    m_cause = cause;
    std::vector<std::shared_ptr<Suspension>> waits;
    for (const auto& suspension : suspended())
        if (suspension->run == this)
            waits.push_back(suspension);
    stopWaits(waits, cause);
}

void RunControl::stopAll() {
    quitting = true;
    if (currentRun) {
        currentRun->m_stopped = true;
        currentRun->m_cause = RunInterrupted::Cause::quit;
    }
    const std::vector<std::shared_ptr<Suspension>> waits = suspended();
    for (const auto& suspension : waits) {
        if (suspension->run) {
            suspension->run->m_stopped = true;
            suspension->run->m_cause = RunInterrupted::Cause::quit;
        }
    }
    stopWaits(waits, RunInterrupted::Cause::quit);
    settleLater();
}

void RunControl::stopAllWhenQuitting() {
    static QPointer<QCoreApplication> connected;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || connected == application)
        return;
    application->installEventFilter(new QuitGuard(application));
    QObject::connect(application, &QCoreApplication::aboutToQuit, application, &finishQuit);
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
    auto suspension = std::make_shared<Suspension>();
    suspension->run = current();
    suspension->waiting = waiting;
    suspension->process = &m_process;
    suspension->isChild = true;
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
