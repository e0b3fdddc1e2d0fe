#include "TestRegistry.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

namespace collatix::test {

std::vector<std::pair<const char*, TestFactory>>& registeredTests() {
    // Registrars fill the list during static initialization, whose order across source files is
    // not fixed; a static inside the function exists from the first call on.
    static std::vector<std::pair<const char*, TestFactory>> tests;
    return tests;
}

} // namespace collatix::test

// Runs every registered class, or only those named with -class NAME (repeatable);
// other arguments go to QTest (a test function name, -v2, ...).
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A temporary folder of this process's own, inherited by its children: an archive
    // run sweeps abandoned segment folders from the temporary folder, and test processes
    // running side by side must neither sweep nor count each other's.
    QTemporaryDir temporary;
    if (temporary.isValid())
        qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    QStringList selected;
    QStringList forwarded{QString::fromLocal8Bit(argv[0])};
    const QStringList arguments = app.arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("-class") && i + 1 < arguments.size())
            selected << arguments[++i];
        else
            forwarded << arguments[i];
    }
    int failures = 0;
    int run = 0;
    for (const auto& [name, factory] : collatix::test::registeredTests()) {
        if (!selected.isEmpty() && !selected.contains(QLatin1String(name)))
            continue;
        std::unique_ptr<QObject> test(factory());
        failures += QTest::qExec(test.get(), forwarded);
        ++run;
    }
    std::printf("%d test classes run, %d with failures\n", run, failures);
    return failures == 0 && run > 0 ? 0 : 1;
}
