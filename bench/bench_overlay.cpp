// The processing overlay's cost: the share of one core the program spends while the
// overlay shows over a window of the program's size. The graphics backend is Qt's own
// or the one QT_QUICK_BACKEND / QSG_RHI_BACKEND names, so both the software scene graph
// (QT_QUICK_BACKEND=software) and a software OpenGL (QSG_RHI_BACKEND=opengl under Xvfb
// with LIBGL_ALWAYS_SOFTWARE=1) can be measured. Without a display it runs offscreen.
#include "BenchSupport.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <sys/resource.h>

Q_IMPORT_QML_PLUGIN(CollatixPlugin)

namespace {

double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage); // every thread, the render thread too
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

const char* apiName(QSGRendererInterface::GraphicsApi api) {
    switch (api) {
    case QSGRendererInterface::Software:
        return "software scene graph";
    case QSGRendererInterface::OpenGL:
        return "OpenGL";
    case QSGRendererInterface::Vulkan:
        return "Vulkan";
    default:
        return "other";
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.loadData(R"(import QtQuick
import Collatix
Window {
    width: 900
    height: 1120
    visible: true
    color: Theme.backgroundPrimary
    ProcessingOverlayView { anchors.fill: parent; status: "Trim & Archivierung wird ausgeführt..." }
})",
                    QUrl(QStringLiteral("qrc:/bench/Overlay.qml")));
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window)
        return 1;
    // One run of the event loop: the first second lets the first frames and the fonts
    // settle, the next five are measured.
    const double seconds = 5;
    int frames = 0;
    double before = 0;
    double share = 0;
    QTimer::singleShot(1000, &app, [&] {
        before = cpuSeconds();
        QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&frames] { ++frames; });
    });
    QTimer::singleShot(int(1000 + seconds * 1000), &app, [&] {
        share = (cpuSeconds() - before) / seconds;
        QCoreApplication::quit();
    });
    app.exec();
    std::printf("%.1f %% of one core, %.1f frames per second\n", share * 100, frames / seconds);

    const std::string backend = apiName(window->rendererInterface()->graphicsApi());
    bench::addFigure("processing overlay, share of one core (" + backend + ")",
                     "900 x 1120 window, " + std::to_string(int(seconds)) + " s", share, 0.2);
    return bench::printFigures("Processing overlay") ? 0 : 1;
}
