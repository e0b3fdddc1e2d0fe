/*
 * Shows file and folder choosers without blocking and reports the result through a callback.
 * ChooserDialogs::open builds the dialog, ties it to the window in use and returns at once; when
 * the dialog finishes, its handler stores the folder for the next chooser and then calls the
 * answer. The last folder and the installed translator are static state shared by all choosers.
 * FolderChooser wraps this for QML, holds at most one dialog at a time and turns the answer into
 * signals.
 */
#include "ChooserDialogs.h"

#include "app/InstallerService.h"
#include "platform/Language.h"

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QPalette>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <memory>

namespace collatix {

namespace {

QString& lastChosenFolder() {
    static QString folder;
    return folder;
}

bool isFolder(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

QString ChooserDialogs::startFolder(const std::optional<QString>& preferred) {
    // QFileDialog opens in the working folder when its folder does not exist.
    if (preferred && isFolder(*preferred))
        return *preferred;
    if (isFolder(lastChosenFolder()))
        return lastChosenFolder();
    return QDir::homePath();
}

void ChooserDialogs::rememberChosen(const QString& path, bool folder) {
    // A chosen file "/a/b/cut.fcpxml" is remembered as "/a/b", a chosen folder as itself.
    lastChosenFolder() = folder ? path : QFileInfo(path).absolutePath();
}

void ChooserDialogs::forgetChosen() {
    lastChosenFolder().clear();
}

void ChooserDialogs::prepareApplication() {
    QApplication::setStyle(QStringLiteral("Fusion"));
}

void ChooserDialogs::followLanguage() {
    // The translator is loaded once and then kept, while installed records whether it is in use
    // now. Switching languages back and forth thus adds or removes the same object, and a call
    // without a change returns early.
    static QTranslator* german = nullptr;
    static bool installed = false;
    const bool wantsGerman = Language::prefersGerman();
    if (wantsGerman == installed || !qApp)
        return;
    if (!german) {
        auto* loaded = new QTranslator(qApp);
        if (!loaded->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            delete loaded; // without Qt's translations the dialogs stay English
            // Since german is still null here, the next call that wants German tries to load
            // again.
            return;
        }
        german = loaded;
    }
    // The flag follows the result of the call, so a refused install or removal is tried again next
    // time.
    if (wantsGerman)
        installed = QCoreApplication::installTranslator(german);
    else if (QCoreApplication::removeTranslator(german))
        installed = false;
}

QPalette ChooserDialogs::darkPalette() {
    const QColor window(28, 28, 30);
    const QColor base(44, 44, 46);
    const QColor text(255, 255, 255);
    const QColor dimmed(142, 142, 147);
    const QColor blue(0, 122, 255);
    QPalette palette;
    // Without a group, setColor sets the role for the active, inactive and disabled states alike.
    // The disabled overrides at the end must therefore come after these calls.
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, QColor(52, 52, 55));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, dimmed);
    palette.setColor(QPalette::Button, QColor(58, 58, 61));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, QColor(255, 69, 58));
    palette.setColor(QPalette::Light, QColor(90, 90, 95));
    palette.setColor(QPalette::Midlight, QColor(70, 70, 75));
    palette.setColor(QPalette::Mid, QColor(50, 50, 54));
    palette.setColor(QPalette::Dark, QColor(20, 20, 22));
    palette.setColor(QPalette::Shadow, QColor(0, 0, 0));
    palette.setColor(QPalette::Highlight, blue);
    palette.setColor(QPalette::HighlightedText, text);
    palette.setColor(QPalette::Link, QColor(10, 132, 255));
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, dimmed);
    palette.setColor(QPalette::Disabled, QPalette::Button, window);
    return palette;
}

QWindow* ChooserDialogs::currentWindow() {
    // The focused window wins. Without one, the first visible top-level window that has no
    // transient parent is taken, which passes over dialogs that belong to another window.
    if (QWindow* focused = QGuiApplication::focusWindow())
        return focused;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && !window->transientParent())
            return window;
    }
    return nullptr;
}

QDialog* ChooserDialogs::open(const Request& request, QObject* context, Answer answer) {
    followLanguage();
    // Looked up before the new dialog exists, so that the dialog cannot be found as its own
    // parent.
    QWindow* parent = currentWindow();

    auto* files = new QFileDialog(nullptr, request.title, startFolder(request.preferredFolder));
    files->setObjectName(QStringLiteral("chooserFiles"));
    files->setAcceptMode(QFileDialog::AcceptOpen);
    files->setFileMode(request.folders ? QFileDialog::Directory : QFileDialog::ExistingFile);
    // A message needs the widget dialog whatever the request says, because a native dialog cannot
    // be embedded in a layout.
    const bool widgetDialog = request.widgetDialog || !request.message.isEmpty();
    QFileDialog::Options options;
    if (request.folders)
        options |= QFileDialog::ShowDirsOnly;
    if (widgetDialog)
        options |= QFileDialog::DontUseNativeDialog;
    // An installer's chooser offers no new folder: the folder to confirm exists.
    if (!request.message.isEmpty())
        options |= QFileDialog::ReadOnly;
    files->setOptions(options);
    if (!request.nameFilters.isEmpty())
        files->setNameFilters(request.nameFilters);
    if (request.confirmLabel)
        files->setLabelText(QFileDialog::Accept, *request.confirmLabel);

    // From here on, window is what is shown and returned: the file dialog itself, or the outer
    // dialog that holds it.
    QDialog* window = files;
    if (!request.message.isEmpty()) {
        // The file dialog embedded under the message, in one window.
        window = new QDialog;
        window->setWindowTitle(request.title);
        auto* layout = new QVBoxLayout(window);
        auto* label = new QLabel(request.message);
        label->setObjectName(QStringLiteral("chooserMessage"));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        layout->addWidget(label);
        // The Qt::Widget flag takes away the file dialog's own window frame, so it sits in the
        // layout as an ordinary child.
        files->setParent(window, Qt::Widget);
        layout->addWidget(files);
        // Accepting or cancelling the embedded dialog ends the outer one with the same result
        // code, so the finished handler below serves both forms.
        QObject::connect(files, &QDialog::finished, window, &QDialog::done);
    }
    window->resize(760, request.message.isEmpty() ? 500 : 580);
    window->setObjectName(QStringLiteral("chooser"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setPalette(darkPalette());

    // Shared by two handlers: fileSelected fills it and finished reads it. It has to live on the
    // heap because open returns long before either of them runs.
    const auto chosen = std::make_shared<std::optional<QString>>();
    QObject::connect(files, &QFileDialog::fileSelected, files,
                     [chosen](const QString& path) { *chosen = path; });
    const bool folders = request.folders;
    // The asking window may be destroyed while the chooser is open; the QPointer is null then.
    const QPointer<QWindow> asker(parent);
    QObject::connect(window, &QDialog::finished, context, [chosen, folders, answer, asker](int result) {
        // The keys go back to the window that asked, also where no window manager
        // hands them back.
        if (asker)
            asker->requestActivate();
        std::optional<QString> path;
        // A cancelled dialog leaves path empty, so the remembered folder stays as it was and the
        // answer receives no value. cleanPath turns "/media/card/" into "/media/card".
        if (result == QDialog::Accepted && *chosen && !(*chosen)->isEmpty())
            path = QDir::cleanPath(**chosen);
        // Stored before the answer is called, so a chooser opened from within the answer already
        // starts in this folder.
        if (path)
            rememberChosen(*path, folders);
        answer(path);
    });
    // A chooser whose asker is gone has no one to answer.
    QObject::connect(context, &QObject::destroyed, window, &QObject::deleteLater);

    if (parent) {
        // Asking for the id creates the native window. Before that windowHandle() is null and
        // there would be nothing to set the transient parent on.
        window->winId();
        if (QWindow* handle = window->windowHandle())
            handle->setTransientParent(parent);
    }
    // With a parent only that window and those above it are blocked; without one the whole
    // application is.
    window->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    window->show();
    return window;
}

// ---- FolderChooser ----

FolderChooser::~FolderChooser() {
    if (m_dialog)
        m_dialog->deleteLater();
}

void FolderChooser::open(const QVariantMap& request) {
    // A chooser that is still open is replaced, and it emits neither chosen nor cancelled.
    close();
    ChooserDialogs::Request chooser;
    chooser.title = request.value(QStringLiteral("title")).toString();
    chooser.message = request.value(QStringLiteral("message")).toString();
    chooser.folders = true;
    chooser.widgetDialog = true;
    const QVariant start = request.value(QStringLiteral("startFolder"));
    const QString startPath = start.canConvert<QUrl>() && start.toUrl().isLocalFile()
                                  ? start.toUrl().toLocalFile()
                                  : InstallerService::localPath(start.toString());
    if (!startPath.isEmpty())
        chooser.preferredFolder = startPath;
    const QString confirm = request.value(QStringLiteral("confirmLabel")).toString();
    if (!confirm.isEmpty())
        chooser.confirmLabel = confirm;
    m_dialog = ChooserDialogs::open(chooser, this, [this](std::optional<QString> folder) {
        // Cleared before the signals, so that isOpen is already false for their receivers and a
        // receiver may call open again.
        m_dialog.clear();
        emit isOpenChanged();
        if (folder)
            emit chosen(*folder);
        else
            emit cancelled();
    });
    emit isOpenChanged();
}

void FolderChooser::close() {
    if (!m_dialog)
        return;
    QDialog* dialog = m_dialog;
    // Cleared first, so isOpen is false when isOpenChanged is emitted below. Dropping the finished
    // connection keeps the answer from running for a dialog that the program takes away.
    m_dialog.clear();
    // Closed by the program, not answered by the user.
    QObject::disconnect(dialog, &QDialog::finished, this, nullptr);
    dialog->deleteLater();
    dialog->hide();
    emit isOpenChanged();
}

} // namespace collatix
