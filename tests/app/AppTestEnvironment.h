#pragma once

#include <QString>

namespace collatix::test {

// One sandbox per test process for the application's tests: user defaults and the
// application-support folder in a temporary folder, and a private session bus with
// no service activation, so no test touches the user's settings or desktop.
struct AppTestEnvironment {
    // Idempotent; call from every initTestCase before a view model exists.
    static void prepare();
    // Empties the user defaults and the application-support folder.
    static void reset();
    static QString dataHome();   // stands for the user's application-support root
    static QString busAddress(); // the private session bus
};

} // namespace collatix::test
