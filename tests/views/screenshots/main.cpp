#include "AppTestEnvironment.h"
#include "ScreenshotShooter.h"
#include "ViewTestSupport.h"
#include "views/ChooserDialogs.h"
#include "views/IconProvider.h"

#include <QDir>
#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(CollatixPlugin)

// Renders every scene of the views in both languages into PNG files, in the
// application's test sandbox. Usage: collatix-screenshots [output folder].
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Drawn in software, so a grab shows exactly the frame that the scene laid out.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    collatix::ChooserDialogs::prepareApplication();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    collatix::test::AppTestEnvironment::prepare();

    const QString outputDir = app.arguments().size() > 1
                                  ? app.arguments().at(1)
                                  : QDir::current().filePath(QStringLiteral("screenshots"));
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImageProvider(QStringLiteral("icon"), new collatix::IconProvider);
    qmlRegisterSingletonInstance("CollatixTest", 1, 0, "TestSupport",
                                 new collatix::test::ViewTestSupport(&engine));
    qmlRegisterSingletonInstance("CollatixTest", 1, 0, "Shooter",
                                 new collatix::test::ScreenshotShooter(outputDir, &engine));
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(2); },
        Qt::QueuedConnection);
    engine.load(QUrl::fromLocalFile(QStringLiteral(COLLATIX_SCENES_DIR "/ScreenshotHost.qml")));
    if (engine.rootObjects().isEmpty())
        return 2;
    return app.exec();
}
