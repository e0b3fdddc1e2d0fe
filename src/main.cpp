#include "app/FFmpegLicense.h"
#include "app/LinkOpener.h"
#include "views/AppWindows.h"
#include "views/ChooserDialogs.h"
#include "views/IconProvider.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFont>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(CollatixPlugin)

namespace {

// Whether the OpenGL that Qt Quick would draw with is a software rasteriser (Mesa's
// llvmpipe, softpipe or swrast), or none at all.
bool openGLIsSoftware() {
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface))
        return true;
    const auto* renderer = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const QByteArray name = QByteArray(renderer ? renderer : "").toLower();
    context.doneCurrent();
    return name.contains("llvmpipe") || name.contains("softpipe") || name.contains("swrast") ||
           name.contains("software rasterizer");
}

// Qt's own backend (Metal on macOS, Direct3D on Windows, OpenGL elsewhere). Only a
// software OpenGL gives way to the software scene graph, which draws only what changed
// where a software OpenGL draws the whole window at every frame. A backend the user
// names (QT_QUICK_BACKEND, QSG_RHI_BACKEND) is left as it is.
void chooseGraphicsBackend() {
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return;
#if !defined(Q_OS_MACOS) && !defined(Q_OS_WIN)
    if (QQuickWindow::graphicsApi() == QSGRendererInterface::OpenGL && openGLIsSoftware())
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
#endif
}

} // namespace

int main(int argc, char** argv) {
    // A QApplication for the choosers (QFileDialog).
    QApplication app(argc, argv);
    chooseGraphicsBackend();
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
