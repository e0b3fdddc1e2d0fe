#include "AppTestEnvironment.h"
#include "ViewTestSupport.h"
#include "views/ChooserDialogs.h"
#include "views/IconProvider.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(CollatixPlugin)

// Every view test runs in the application's test sandbox (temporary user defaults,
// application-support folder and session bus) with the program's QML module.
class ViewTestSetup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        collatix::test::AppTestEnvironment::prepare();
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->addImageProvider(QStringLiteral("icon"), new collatix::IconProvider);
        qmlRegisterSingletonInstance("CollatixTest", 1, 0, "TestSupport",
                                     new collatix::test::ViewTestSupport(engine));
    }
};

// The program's choosers are QFileDialogs, which need a QApplication; the test
// runner takes the one that exists.
int main(int argc, char** argv) {
    QTEST_SET_MAIN_SOURCE_PATH
    // A screen larger than every test's window: the window's height rule cuts a
    // window to its screen, and the offscreen platform's own screen is small. A
    // notebook's screen beside it, for the windows that must fit a low one.
    QTemporaryDir screenFolder;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && screenFolder.isValid()) {
        QFile screen(screenFolder.filePath(QStringLiteral("screen.json")));
        if (screen.open(QIODevice::WriteOnly) &&
            screen.write(R"({ "screens": [ { "name": "notebook", "x": 1920, "y": 0, "width": 1366, "height": 768,
                            "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 },
                                         { "name": "main", "x": 0, "y": 0, "width": 1920, "height": 1200,
                            "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] })") > 0) {
            screen.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screen.fileName()));
        }
    }
    QApplication app(argc, argv);
    collatix::ChooserDialogs::prepareApplication();
    ViewTestSetup setup;
    return quick_test_main_with_setup(argc, argv, "views", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "tst_views.moc"
