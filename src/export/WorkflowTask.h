#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace collatix {

// One task of a workflow's pipeline over the context its workflow gives. run is a
// coroutine: it does its work, awaiting what it waits for, or throws a collatix::Error;
// the pipeline skips a task that is not enabled.
template <typename Context> class WorkflowTask {
public:
    virtual ~WorkflowTask() = default;
    virtual QString taskName() const = 0;
    virtual bool isEnabled() const = 0;
    virtual QCoro::Task<> run(const Context& context) = 0;
};

} // namespace collatix
