#pragma once

#include <functional>

namespace collatix {

// Runs its action when the scope is left, by return or by exception.
class OnExit {
public:
    explicit OnExit(std::function<void()> action) : m_action(std::move(action)) {}
    ~OnExit() { m_action(); }
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    std::function<void()> m_action;
};

} // namespace collatix
