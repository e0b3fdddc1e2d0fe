/*
 * Gives the QML view tests a bridge to C++: it sends real window events, builds the value types
 * the views bind to, writes export documents and media, and steers the open chooser dialog. Much
 * of it swaps process-wide state, namely the link handler, the resources folder, the mapping
 * file's folder and the installer sandbox, so a test that changes one of these has to switch it
 * back for the tests after it. The temporary folders behind such a swap are kept in members or a
 * static list, because the paths stay in use after the call that made them. The chooser methods
 * share three helpers that look the dialog up afresh on each call, so no pointer to a closed
 * dialog is kept.
 */
#include "ViewTestSupport.h"

#include "AppTestEnvironment.h"
#include "InstallerSandbox.h"
#include "TestDocuments.h"
#include "TestMedia.h"
#include "app/ContentViewModel.h"
#include "app/FFmpegLicense.h"
#include "app/LinkOpener.h"
#include "app/LogTailModel.h"
#include "export/RoleEffectMapping.h"
#include "model/MediaPath.h"
#include "platform/ApplicationPaths.h"
#include "views/ChooserDialogs.h"

#include "model/ActionStatus.h"
#include "model/ArchiveReport.h"
#include "model/ProcessingProgress.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <memory>
#include <vector>

namespace collatix::test {

ViewTestSupport::ViewTestSupport(QObject* parent) : QObject(parent) {
    // The lambda holds a bare this, so the destructor has to clear the handler, or a link opened
    // later would write into a destroyed object.
    LinkOpener::setHandler([this](const QUrl& url) {
        // toString gives the readable form of the address, so a %20 in it is recorded as a space.
        m_openedLinks << url.toString();
        emit openedLinksChanged();
        return true;
    });
}

ViewTestSupport::~ViewTestSupport() {
    LinkOpener::setHandler(nullptr);
}

QString ViewTestSupport::fixturesDir() const {
    return QStringLiteral(COLLATIX_FIXTURES_DIR);
}

bool ViewTestSupport::dropOn(QQuickItem* item, const QVariantList& urls, const QString& text) {
    // The events go to the window, not to the item, so an item outside a window cannot be a
    // target.
    if (!item || !item->window())
        return false;
    QQuickWindow* window = item->window();
    // The three events below only borrow this pointer, so the data has to outlive the last of
    // them.
    auto mime = std::make_unique<QMimeData>();
    QList<QUrl> list;
    for (const QVariant& url : urls)
        list << (url.canConvert<QUrl>() ? url.toUrl() : QUrl(url.toString()));
    // Each format is set only when it has content, so a drop of text alone does not also offer a
    // URL list.
    if (!list.isEmpty())
        mime->setUrls(list);
    if (!text.isEmpty())
        mime->setText(text);
    // The window works in scene coordinates: an unscaled item of 200 by 100 at scene position (10,
    // 20) is hit at (110, 70).
    const QPointF point = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

    // Qt Quick hands a drop only to items that took part in the drag before it, so the enter event
    // must come first; a lone drop event would reach no drop area.
    QDragEnterEvent enter(point.toPoint(), actions, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(point.toPoint(), actions, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    QDropEvent drop(point, actions, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    // A QDropEvent starts out ignored, so true means that a receiver accepted it.
    return drop.isAccepted();
}

QVariant ViewTestSupport::actionStatus(int kind, const QDateTime& date, const QString& text) const {
    // QML passes the kind as a plain number. NotExecuted and numbers without a case both end at
    // the last return. The date is not used for Error, nor the text for Success.
    switch (ActionStatus::Kind(kind)) {
    case ActionStatus::Kind::Success:
        return QVariant::fromValue(ActionStatus::succeeded(date));
    case ActionStatus::Kind::SuccessWithNote:
        return QVariant::fromValue(ActionStatus::succeededWithNote(date, text));
    case ActionStatus::Kind::Incomplete:
        return QVariant::fromValue(ActionStatus::incomplete(date, text));
    case ActionStatus::Kind::Error:
        return QVariant::fromValue(ActionStatus::failed(text));
    case ActionStatus::Kind::NotExecuted:
        break;
    }
    return QVariant::fromValue(ActionStatus::notExecuted());
}

QVariant ViewTestSupport::archiveReport(qint64 originalSize, qint64 archiveSize) const {
    ArchiveReport report;
    // The time is that of the call, so two reports with equal sizes still differ in their
    // timestamp.
    report.timestamp = QDateTime::currentDateTime();
    report.originalSize = originalSize;
    report.archiveSize = archiveSize;
    return QVariant::fromValue(report);
}

QVariant ViewTestSupport::processingProgress(qint64 current, qint64 total, const QString& taskName) const {
    return QVariant::fromValue(ProcessingProgress{current, total, taskName});
}

QString ViewTestSupport::temporaryFolder() {
    // A QTemporaryDir deletes its folder when it is destroyed. The static list keeps each one
    // until the program ends, so the returned path stays usable even after this object is gone.
    static std::vector<std::unique_ptr<QTemporaryDir>> folders;
    folders.push_back(std::make_unique<QTemporaryDir>());
    return folders.back()->path();
}

QVariant ViewTestSupport::storedSetting(const QString& key) const {
    // Reads the stored settings themselves rather than a view model's copy. A key that is not
    // there gives an invalid QVariant; hasStoredSetting tells that apart from a stored value.
    return QSettings(QStringLiteral("FCP Collatix"), QStringLiteral("FCP Collatix")).value(key);
}

bool ViewTestSupport::hasStoredSetting(const QString& key) const {
    return QSettings(QStringLiteral("FCP Collatix"), QStringLiteral("FCP Collatix")).contains(key);
}

QString ViewTestSupport::writeDocument(const QString& path, const QStringList& roles) {
    const QString asset =
        QStringLiteral(R"(<asset id="r2" name="clip" start="0s" duration="60s" hasVideo="1" format="r1">)"
                       R"(<media-rep kind="original-media" src="file:///nowhere/clip.mov"/></asset>)");
    QString spine;
    // The clips lie end to end, one second each: for two roles the offsets are 0s and 1s, and the
    // chapter marker sits in the first clip only.
    for (qsizetype i = 0; i < roles.size(); ++i) {
        const QString marker =
            i == 0 ? QStringLiteral(R"(<chapter-marker start="0s" duration="1/25s" value="Intro"/>)")
                   : QString();
        // The role and the marker go in with one arg call, which fills both places in a single
        // pass, so a role name containing something like %3 is not replaced in turn. Escaping
        // keeps the XML well formed: "A & B" is written as "A &amp; B".
        spine +=
            QStringLiteral(
                R"(<asset-clip ref="r2" offset="%1s" start="0s" duration="1s" videoRole="%2">%3</asset-clip>)")
                .arg(i)
                .arg(roles[i].toHtmlEscaped(), marker);
    }
    return TestDocuments::write(path, TestDocuments::document(spine, asset)) ? path : QString();
}

bool ViewTestSupport::writeText(const QString& path, const QString& text) {
    return TestDocuments::write(path, text);
}

// ---- Settings sheet ----

void ViewTestSupport::resetEnvironment() const {
    AppTestEnvironment::reset();
}

QString ViewTestSupport::clipboardText() const {
    return QGuiApplication::clipboard()->text();
}

void ViewTestSupport::setClipboardText(const QString& text) const {
    QGuiApplication::clipboard()->setText(text);
}

QVariantList ViewTestSupport::logEntries(QObject* viewModel) const {
    const auto* model = qobject_cast<ContentViewModel*>(viewModel);
    QVariantList list;
    if (!model)
        return list;
    for (const LogEntry& entry : model->logEntries())
        list << QVariantMap{{QStringLiteral("id"), entry.id},
                            {QStringLiteral("timestamp"), entry.timestamp},
                            {QStringLiteral("message"), entry.message},
                            {QStringLiteral("type"), int(entry.type)},
                            {QStringLiteral("symbol"), rawValue(entry.type)}};
    return list;
}

QVariant ViewTestSupport::modelValue(QAbstractItemModel* model, int row, const QString& roleName) const {
    // Only top-level rows count here, as rowCount is asked without a parent.
    if (!model || row < 0 || row >= model->rowCount())
        return {};
    // roleNames maps numbers to names, so this searches it backwards. Role numbers start at 0
    // (Qt::DisplayRole), which leaves -1 free to mean an unknown name.
    const int role = model->roleNames().key(roleName.toUtf8(), -1);
    return role < 0 ? QVariant() : model->data(model->index(row, 0), role);
}

void ViewTestSupport::setAssignments(QObject* viewModel, const QVariantMap& roles) const {
    auto* model = qobject_cast<ContentViewModel*>(viewModel);
    if (!model)
        return;
    std::map<QString, EffectReference> mappings;
    for (auto it = roles.begin(); it != roles.end(); ++it) {
        EffectReference effect;
        effect.name = it.value().toString();
        // The uid is derived from the name: "Blur" becomes "/Effects/Blur", so two roles with the
        // same effect name get equal references.
        effect.uid = QStringLiteral("/Effects/") + effect.name;
        mappings.emplace(it.key(), effect);
    }
    model->setRoleEffectMappings(std::move(mappings));
}

QString ViewTestSupport::mappingFileContent() const {
    QFile file(RoleEffectMapping::storageURL());
    // A missing, an unreadable and an empty file all give the same empty string.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Blocks by occupying the folder's name with a file, since no folder can be made there. Unlike
// withdrawn write permissions, this also holds when the tests run as root.
void ViewTestSupport::blockMappingFile(bool blocked) {
    if (!blocked) {
        m_blocker.reset();
        RoleEffectMapping::setApplicationSupportOverride(AppTestEnvironment::applicationSupport());
        return;
    }
    // A regular file where the "FCP Collatix" folder would be made.
    m_blocker = std::make_unique<QTemporaryDir>();
    const QString base = m_blocker->path();
    InstallerSandbox::write(QDir(base).filePath(QStringLiteral("FCP Collatix")), "not a folder");
    RoleEffectMapping::setApplicationSupportOverride(base);
}

QVariant ViewTestSupport::userDefault(const QString& key) const {
    return QSettings(QStringLiteral("FCP Collatix"), QStringLiteral("FCP Collatix")).value(key);
}

QString ViewTestSupport::beginInstallerSandbox() {
    // The old sandbox must be gone before the new one is made. With the assignment alone, the new
    // one would be set up first and the old one's clean-up would then run on top of it.
    m_sandbox.reset();
    m_sandbox = std::make_unique<InstallerSandbox>();
    // An empty result leaves the sandbox object in place, so endInstallerSandbox is still due
    // after a failure.
    if (!m_sandbox->isValid() || !m_sandbox->useBuiltArchive(QStringLiteral("Templates.zip")) ||
        !m_sandbox->useBuiltArchive(QStringLiteral("ReelwrightEffekt.zip")))
        return {};
    // The build's ffmpeg and ffprobe too, so the sheet names the licence of the ffmpeg
    // the program runs.
    for (const QString name : {QStringLiteral("ffmpeg"), QStringLiteral("ffprobe")}) {
        const QFileInfo built(QDir(TestMedia::resourcesDir()).filePath(name));
        // The entries in the build's resources folder can be links themselves, so the new link
        // points at the resolved file. The resolved path of a missing file is empty, hence the
        // check first.
        if (built.exists())
            QFile::link(built.canonicalFilePath(), QDir(m_sandbox->resources()).filePath(name));
    }
    // Its ffmpeg is another one: asked now, as the program asks at start-up, not from
    // the sheet's binding.
    FFmpegLicense::current();
    return m_sandbox->home();
}

void ViewTestSupport::endInstallerSandbox() {
    m_sandbox.reset();
}

QString ViewTestSupport::resourcesFolder() const {
    return ApplicationPaths::resourcesFolder().value_or(QString());
}

bool ViewTestSupport::makeFolder(const QString& path) const {
    // Makes missing parent folders too, and is also true when the folder already exists.
    return QDir().mkpath(path);
}

bool ViewTestSupport::removePath(const QString& path) const {
    const QFileInfo info(path);
    // isDir follows links, so a link to a folder has to be ruled out here: removing it recursively
    // would empty the folder it points to. Such a link is removed below like a file.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

QStringList ViewTestSupport::entries(const QString& folder) const {
    // Hidden entries are included, but a link whose target is gone is not, as that would need
    // QDir::System.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QString ViewTestSupport::writeArchiveProject(const QString& folder, int seconds, int clipSeconds, bool h264) {
    const QDir dir(folder);
    const QString medium = dir.filePath(h264 ? QStringLiteral("long.mp4") : QStringLiteral("long.mov"));
    if (h264 ? !TestMedia::makeH264(medium, seconds, QStringLiteral("25"), QStringLiteral("640x360"))
             : !TestMedia::makeProRes4444(medium, seconds, QStringLiteral("25")))
        return {};
    // The path goes in last, so a %20 in it cannot be taken for a place that a later arg call
    // fills.
    const QString resources =
        QStringLiteral(R"(<asset id="r2" name="lang" start="0s" duration="%1s" hasVideo="1" hasAudio="1" )"
                       R"(format="r1" audioSources="1" audioChannels="1" audioRate="48000">)"
                       R"(<media-rep kind="original-media" src="%2"/></asset>)")
            .arg(seconds)
            .arg(MediaPath::src(medium));
    // With the default 12 seconds the clip starts at 8s and lasts 2s, so the parts before 8s and
    // after 10s are not used. A medium shorter than 4 seconds would give a negative start.
    const QString spine =
        QStringLiteral(
            R"(<asset-clip ref="r2" offset="0s" name="lang" start="%1s" duration="2s" format="r1" videoRole="Interview"/>)")
            .arg(seconds - 4);
    const QString path = dir.filePath(QStringLiteral("Reise.fcpxml"));
    return TestDocuments::write(path, TestDocuments::document(spine, resources)) ? path : QString();
}

bool ViewTestSupport::exists(const QString& path) const {
    return QFileInfo::exists(path);
}

void ViewTestSupport::useFakeFFmpeg(const QString& configuration) {
    if (configuration.isEmpty()) {
        ApplicationPaths::setResourcesFolderOverride(TestMedia::resourcesDir());
        return;
    }
    const QString folder = temporaryFolder();
    const QString script = QDir(folder).filePath(QStringLiteral("ffmpeg"));
    // The quotes around END stop the shell from expanding anything in the configuration, so a $ or
    // a backtick is printed as it stands. The script ignores its arguments and prints the same
    // text for every call.
    const QString text =
        QStringLiteral("#!/bin/sh\ncat <<'END'\nffmpeg version 5.1.6 Copyright (c) 2000-2024 "
                       "the FFmpeg developers\nconfiguration: ") +
        configuration + QStringLiteral("\nEND\n");
    InstallerSandbox::write(script, text.toUtf8());
    // The file needs the execute permission, or it could not be started as a program.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ApplicationPaths::setResourcesFolderOverride(folder);
    FFmpegLicense::current();
}

void ViewTestSupport::useStallingFFmpeg() {
    const QString folder = temporaryFolder();
    const QString script = QDir(folder).filePath(QStringLiteral("ffmpeg"));
    // exec puts sleep in the shell's place, so stopping the process stops the wait itself and
    // leaves no child behind. Left alone, it ends after 600 seconds.
    InstallerSandbox::write(script, QByteArrayLiteral("#!/bin/sh\nexec sleep 600\n"));
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::link(TestMedia::ffprobe(), QDir(folder).filePath(QStringLiteral("ffprobe")));
    ApplicationPaths::setResourcesFolderOverride(folder);
}

void ViewTestSupport::sendKey(QObject* window, int key, int modifiers) {
    // An object that is not a window, or null, is passed over silently.
    if (auto* target = qobject_cast<QWindow*>(window))
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
}

QObject* ViewTestSupport::logTail(int count, int type) {
    // Each call makes a new model. Having a parent, it is not collected by the QML engine and
    // lives as long as this object.
    auto* tail = new LogTailModel(this);
    for (int i = 1; i <= count; ++i)
        tail->append(LogEntry::make(LogEntryType(type), QStringLiteral("Zeile %1").arg(i)));
    return tail;
}

// ---- Choosers ----

namespace {

QDialog* openChooserWindow() {
    // The chooser is known by its object name. Invisible windows are skipped because a closed
    // dialog can still exist as a hidden one.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->objectName() == QLatin1String("chooser"))
            return qobject_cast<QDialog*>(widget);
    }
    return nullptr;
}

QFileDialog* openFileDialog() {
    QDialog* window = openChooserWindow();
    if (!window)
        return nullptr;
    // The chooser comes in two shapes: the file dialog is the window itself, or it sits inside a
    // window under the name "chooserFiles".
    if (auto* files = qobject_cast<QFileDialog*>(window))
        return files;
    return window->findChild<QFileDialog*>(QStringLiteral("chooserFiles"));
}

QPushButton* confirmButton(QFileDialog* files) {
    // Accepts null, so the result of openFileDialog can be passed on unchecked. The button is
    // found by its role, as its text can vary.
    auto* box = files ? files->findChild<QDialogButtonBox*>() : nullptr;
    if (!box)
        return nullptr;
    for (QAbstractButton* button : box->buttons()) {
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

} // namespace

QVariantMap ViewTestSupport::chooser() const {
    QDialog* window = openChooserWindow();
    QFileDialog* files = openFileDialog();
    // A window without a file dialog in it counts as not open, so a map with open set to true has
    // the other keys too.
    if (!window || !files)
        return {{QStringLiteral("open"), false}};
    const auto* message = window->findChild<QLabel*>(QStringLiteral("chooserMessage"));
    QPushButton* confirm = confirmButton(files);
    return {{QStringLiteral("open"), true},
            {QStringLiteral("title"), window->windowTitle()},
            {QStringLiteral("folder"), files->directory().absolutePath()},
            {QStringLiteral("folders"), files->fileMode() == QFileDialog::Directory},
            {QStringLiteral("filters"), files->nameFilters()},
            {QStringLiteral("message"), message ? message->text() : QString()},
            {QStringLiteral("acceptText"), confirm ? confirm->text() : QString()},
            {QStringLiteral("acceptEnabled"), confirm && confirm->isEnabled()},
            {QStringLiteral("cancelText"),
             files->findChild<QDialogButtonBox*>() && files->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)
                 ? files->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text()
                 : QString()},
            {QStringLiteral("native"), !files->testOption(QFileDialog::DontUseNativeDialog)},
            {QStringLiteral("windowColor"), window->palette().color(QPalette::Window).name()},
            {QStringLiteral("textColor"), window->palette().color(QPalette::WindowText).name()}};
}

bool ViewTestSupport::pressInChooser(int key) {
    QDialog* window = openChooserWindow();
    if (!window)
        return false;
    window->activateWindow();
    QWidget* target = QApplication::focusWidget();
    // Where the application's focus is in another window or nowhere, the key goes to the widget
    // that has the focus within the chooser, and failing that to the chooser itself.
    if (!target || target->window() != window)
        target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, Qt::Key(key));
    return true;
}

bool ViewTestSupport::clickChooserConfirm() {
    QPushButton* confirm = confirmButton(openFileDialog());
    // A click on a disabled button would do nothing, so the test is told with false instead.
    if (!confirm || !confirm->isEnabled())
        return false;
    QTest::mouseClick(confirm, Qt::LeftButton);
    return true;
}

bool ViewTestSupport::chooseInChooser(const QString& folder, const QString& file) {
    QFileDialog* files = openFileDialog();
    if (!files)
        return false;
    // The folder is set even without a file name; a folder chooser is then confirmed with the
    // folder it shows.
    files->setDirectory(folder);
    if (!file.isEmpty()) {
        files->selectFile(QDir(folder).filePath(file));
        // A dialog opened from the keyboard has the keys in its name field, which
        // selectFile leaves alone: the user types the name there.
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name && name->hasFocus())
            name->setText(file);
    }
    // accept is protected in QFileDialog but public in QDialog, hence the cast. It is virtual, so
    // the file dialog's own version still runs, with its checks of the selection; true therefore
    // does not promise that the dialog has closed.
    static_cast<QDialog*>(files)->accept();
    return true;
}

bool ViewTestSupport::cancelChooser() {
    QFileDialog* files = openFileDialog();
    if (!files)
        return false;
    // Goes to the file dialog also when that sits inside another window, just as accept does in
    // chooseInChooser.
    files->reject();
    return true;
}

void ViewTestSupport::forgetChosenFolders() {
    ChooserDialogs::forgetChosen();
}

void ViewTestSupport::clearOpenedLinks() {
    m_openedLinks.clear();
    // Emitted even when the list was already empty, so a test waiting for the signal should not
    // take it for a new link.
    emit openedLinksChanged();
}

} // namespace collatix::test
