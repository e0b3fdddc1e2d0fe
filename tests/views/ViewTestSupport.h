#pragma once

#include <QAbstractItemModel>
#include <QDateTime>
#include <QObject>
#include <QQuickItem>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

namespace collatix::test {

class InstallerSandbox;

// What the view tests need from C++: real drag-and-drop events with URLs (a drag
// inside QML carries none), the values the view model hands its views, and the
// test fixtures.
class ViewTestSupport : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString fixturesDir READ fixturesDir CONSTANT)
    Q_PROPERTY(QStringList openedLinks READ openedLinks NOTIFY openedLinksChanged)

public:
    explicit ViewTestSupport(QObject* parent = nullptr);
    ~ViewTestSupport() override;
    QString fixturesDir() const;

    // Drags the URLs (and a text, when given) onto the item's centre and drops
    // them; true when the drop was accepted.
    Q_INVOKABLE bool dropOn(QQuickItem* item, const QVariantList& urls, const QString& text = {});

    // ActionStatus.Kind: 0 success, 1 success with note, 2 error, 3 not executed.
    Q_INVOKABLE QVariant actionStatus(int kind, const QDateTime& date = {}, const QString& text = {}) const;
    Q_INVOKABLE QVariant archiveReport(qint64 originalSize, qint64 archiveSize) const;
    Q_INVOKABLE QVariant processingProgress(qint64 current, qint64 total, const QString& taskName) const;
    Q_INVOKABLE QString temporaryFolder();

    Q_INVOKABLE QVariant storedSetting(const QString& key) const;
    Q_INVOKABLE bool hasStoredSetting(const QString& key) const;
    // A 25 fps export with one clip per role (and a chapter marker on the first), at
    // path; returns path, or "" when it cannot be written.
    Q_INVOKABLE QString writeDocument(const QString& path, const QStringList& roles);
    Q_INVOKABLE bool writeText(const QString& path, const QString& text);
    // The names in a folder, sorted; "" entries for nothing.
    Q_INVOKABLE QStringList entries(const QString& folder) const;
    // An export whose clip uses the end of a medium made with ffmpeg in folder, so an
    // archive run cuts it: ProRes (a stream copy) or H.264 (encoded again, slower).
    // Returns the export's path or "".
    Q_INVOKABLE QString writeArchiveProject(const QString& folder, int seconds = 12, int clipSeconds = 2,
                                            bool h264 = false);
    // ---- Settings sheet ----
    // Empty user defaults and application-support folder.
    Q_INVOKABLE void resetEnvironment() const;
    Q_INVOKABLE QString clipboardText() const;
    Q_INVOKABLE void setClipboardText(const QString& text) const;
    // The view model's whole log: {id, timestamp, message, type, symbol} per entry.
    Q_INVOKABLE QVariantList logEntries(QObject* viewModel) const;
    // The value of a list model's row under a role name; none outside its rows.
    Q_INVOKABLE QVariant modelValue(QAbstractItemModel* model, int row, const QString& roleName) const;
    // Role name to effect name, as the view model's assignments.
    Q_INVOKABLE void setAssignments(QObject* viewModel, const QVariantMap& roles) const;
    // The stored mapping file's content ("" when there is none).
    Q_INVOKABLE QString mappingFileContent() const;
    // Makes the mapping file unwritable (true) or the sandbox's again (false).
    Q_INVOKABLE void blockMappingFile(bool blocked);
    Q_INVOKABLE QVariant userDefault(const QString& key) const;
    // A home, temporary and resources folder of their own with the built archives
    // (HOME and TMPDIR pointing there) until endInstallerSandbox; returns the home.
    Q_INVOKABLE QString beginInstallerSandbox();
    Q_INVOKABLE void endInstallerSandbox();
    Q_INVOKABLE QString resourcesFolder() const;
    Q_INVOKABLE bool makeFolder(const QString& path) const;
    Q_INVOKABLE bool removePath(const QString& path) const;
    Q_INVOKABLE bool exists(const QString& path) const;
    // Resources whose ffmpeg reports that configuration; its licence is read at once,
    // as the program does at start-up. An empty configuration returns to the build's.
    Q_INVOKABLE void useFakeFFmpeg(const QString& configuration);
    // Resources whose ffmpeg waits until it is stopped, beside the build's ffprobe, so an
    // archive run stays at its first cut. useFakeFFmpeg("") returns to the build's.
    Q_INVOKABLE void useStallingFFmpeg();
    // A key press and release with modifiers, sent to that window as the keyboard would.
    Q_INVOKABLE void sendKey(QObject* window, int key, int modifiers);
    // A log tail of its own holding `count` lines "Zeile 1", "Zeile 2", ... of that type.
    Q_INVOKABLE QObject* logTail(int count, int type = 0);
    // ---- Choosers ----
    // The open chooser: {open, title, folder (the one it shows), folders (a folder
    // chooser), filters (its name filters), message, acceptText, acceptEnabled, native (the desktop's dialog may
    // stand in), windowColor, textColor}; {open: false} when none is open.
    Q_INVOKABLE QVariantMap chooser() const;
    // A key pressed where the open chooser's focus is (Return: Qt.Key_Return).
    Q_INVOKABLE bool pressInChooser(int key);
    // One click on the chooser's confirm button.
    Q_INVOKABLE bool clickChooserConfirm();
    // The user goes to a folder (and picks a file in it, when given) and confirms.
    Q_INVOKABLE bool chooseInChooser(const QString& folder, const QString& file = {});
    Q_INVOKABLE bool cancelChooser();
    // A fresh program: no folder chosen before.
    Q_INVOKABLE void forgetChosenFolders();
    QStringList openedLinks() const { return m_openedLinks; }
    Q_INVOKABLE void clearOpenedLinks();

signals:
    void openedLinksChanged();

private:
    QStringList m_openedLinks;
    std::unique_ptr<InstallerSandbox> m_sandbox;
    std::unique_ptr<QTemporaryDir> m_blocker;
};

} // namespace collatix::test
