#include "app/FFmpegLicense.h"
#include "app/LinkOpener.h"
#include "views/AppWindows.h"
#include "views/ChooserDialogs.h"
#include "views/IconProvider.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFont>
#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(CollatixPlugin)

int main(int argc, char** argv) {
    // The window is drawn by the software scene graph, which repaints only what
    // changed: the processing overlay's spinner then costs a small part of one core,
    // where a software OpenGL repaints the whole window at every frame.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // A QApplication for the choosers (QFileDialog).
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("FCP Collatix"));
    QApplication::setOrganizationName(QStringLiteral("FCP Collatix"));
    QApplication::setFont(QFont(QStringLiteral("Inter"), -1));
    collatix::ChooserDialogs::prepareApplication();
    // Closing a window is not the end while a run of it is under way.
    QApplication::setQuitOnLastWindowClosed(false);
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    // The settings sheet's ffmpeg notice names this licence; asking ffmpeg later,
    // from a binding, would wait for it inside the drawing.
    collatix::FFmpegLicense::current();
    collatix::LinkOpener::setHandler([](const QUrl& url) { return QDesktopServices::openUrl(url); });

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImageProvider(QStringLiteral("icon"), new collatix::IconProvider);

    collatix::AppWindows* windows = collatix::AppWindows::forEngine(&engine);
    collatix::AppWindows::setQuitWhenIdle(true);
    QQuickWindow* window = windows->openWindow();
    if (!window)
        return 1;

    // The start-up benchmark asks for the moment the first frame is on screen.
    if (qEnvironmentVariableIsSet("COLLATIX_REPORT_FIRST_FRAME")) {
        QObject::connect(window, &QQuickWindow::frameSwapped, &app, [] {
            std::printf("first-frame\n");
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }, Qt::SingleShotConnection);
    }
    return app.exec();
}
