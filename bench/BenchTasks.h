#pragma once

// Drives a run's coroutine to its end for a measurement: in a local event loop when the
// benchmark has an application (its children are awaited there), at once otherwise.

#include <QCoro/QCoroTask>
#include <QCoreApplication>
#include <QEventLoop>
#include <exception>

namespace bench {

namespace detail {

inline QCoro::Task<> watch(QCoro::Task<>& task, std::exception_ptr& failure, bool& done, QEventLoop& loop) {
    try {
        co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
    done = true;
    loop.quit();
}

} // namespace detail

inline void finish(QCoro::Task<> task) {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr failure;
    QCoro::Task<> watcher = detail::watch(task, failure, done, loop);
    if (!done)
        loop.exec();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace bench
