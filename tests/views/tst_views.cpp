#include "AppTestEnvironment.h"
#include "ViewTestSupport.h"
#include "views/IconProvider.h"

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

QUICK_TEST_MAIN_WITH_SETUP(views, ViewTestSetup)

#include "tst_views.moc"
