#pragma once

#include <QObject>
#include <functional>
#include <vector>

// Every tst_*.cpp of an area registers its test class here; the area's one
// executable runs them all, or the one that -class names (tests/CMakeLists.txt lists
// each class as its own test).
namespace collatix::test {

using TestFactory = std::function<QObject*()>;
std::vector<std::pair<const char*, TestFactory>>& registeredTests();

struct TestRegistrar {
    TestRegistrar(const char* name, TestFactory factory) {
        registeredTests().emplace_back(name, std::move(factory));
    }
};

} // namespace collatix::test

#define COLLATIX_TEST(Class)                                                                                 \
    static const collatix::test::TestRegistrar registrar_##Class(#Class, [] { return new Class; });
