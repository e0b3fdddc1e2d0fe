#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class QDialog;
class QPalette;
class QWindow;

namespace collatix {

// The program's file and folder choosers: QFileDialogs, window-modal over the window
// that asked, answered through a callback once the user has chosen or cancelled (no
// chooser runs its own event loop). The desktop's own dialog is used where the
// platform theme offers one; an installer's chooser is always Qt's widget dialog,
// which shows the installer's message and confirms the folder it shows with one
// click or Return.
//
// A chooser starts in its preferred folder when that exists, else in the last folder
// chosen in this program, else in the user's home. Its own texts follow the window's
// language (Qt's translations), its colours the window's dark look.
class ChooserDialogs {
public:
    struct Request {
        QString title;
        // Shown above the folders; an installer's request only.
        QString message;
        bool folders = false;
        // Name filters of a file chooser, e.g. "FCPXML (*.fcpxml *.fcpxmld)".
        QStringList nameFilters;
        std::optional<QString> preferredFolder;
        std::optional<QString> confirmLabel;
        // Qt's widget dialog even where the desktop has its own.
        bool widgetDialog = false;
    };
    // The chosen path, or none when the user cancelled.
    using Answer = std::function<void(std::optional<QString>)>;

    // Opens the chooser and returns its window; `answer` is called once, unless
    // `context` is gone first, in which case the chooser closes without an answer.
    static QDialog* open(const Request& request, QObject* context, Answer answer);

    // Where a chooser with that preferred folder opens.
    static QString startFolder(const std::optional<QString>& preferred);
    // The folder a later chooser starts in: a chosen folder itself, a file's folder.
    static void rememberChosen(const QString& path, bool folder);
    static void forgetChosen();

    // The widget style that draws the dark palette as it is (Qt Quick is not drawn
    // by widget styles); called once the QApplication exists.
    static void prepareApplication();
    // Qt's own texts (dialog buttons and labels) in the window's language.
    static void followLanguage();
    // The dark look of the window, for the widget dialogs.
    static QPalette darkPalette();
    // The transient parent of a new chooser: the window the user works in.
    static QWindow* currentWindow();
};

// An installer's folder chooser for QML: open(request) with the map of
// InstallerService (title, message, startFolder, confirmLabel), then `chosen` with
// the folder's path or `cancelled`.
class FolderChooser : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)

public:
    using QObject::QObject;
    ~FolderChooser() override;
    bool isOpen() const { return !m_dialog.isNull(); }
    Q_INVOKABLE void open(const QVariantMap& request);
    Q_INVOKABLE void close();

signals:
    void chosen(const QString& folder);
    void cancelled();
    void isOpenChanged();

private:
    QPointer<QDialog> m_dialog;
};

} // namespace collatix
