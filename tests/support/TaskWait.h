#pragma once

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>
#include <exception>
#include <optional>
#include <type_traits>

namespace collatix::test {

namespace detail {

template <typename T>
QCoro::Task<> watch(QCoro::Task<T>& task, std::optional<T>& value, std::exception_ptr& failure, bool& done,
                    QEventLoop& loop) {
    try {
        value.emplace(co_await task);
    } catch (...) {
        failure = std::current_exception();
    }
    done = true;
    loop.quit();
}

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

// Drives a started task to its end in a local event loop (tests only; the program never
// nests one) and returns its value, or throws its failure.
template <typename T> T waitForTask(QCoro::Task<T> task, int timeoutMs = 600000) {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr failure;
    std::optional<std::conditional_t<std::is_void_v<T>, int, T>> value;
    QCoro::Task<> watcher;
    if constexpr (std::is_void_v<T>)
        watcher = detail::watch(task, failure, done, loop);
    else
        watcher = detail::watch(task, value, failure, done, loop);
    if (!done) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The watcher refers to this frame; it must not outlive it.
    if (!done)
        qFatal("A task did not finish in time");
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>)
        return std::move(*value);
}

} // namespace collatix::test
