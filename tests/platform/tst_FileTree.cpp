/*
 * Checks FileTree against a real file system: copying and removing trees with links, a copy that
 * has to fail, a copy onto a full disk, and the error text of folder making. Each test builds its
 * own temporary folder, so none depends on what another left. Two helpers bend the surroundings:
 * WithoutFileAccessOverride makes file modes bind root too, and onAFullDisk runs a copy in a child
 * process. The folder test is driven by a table whose short setup texts say what is prepared
 * beforehand.
 */
#include "FullDisk.h"
#include "TestRegistry.h"
#include "platform/Error.h"
#include "platform/FileTree.h"
#include "platform/Language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace collatix;

namespace {
// The folder of path must exist, as opening a file makes none, so the tests call mkpath first. An
// existing file is emptied.
bool write(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Root writes into every folder whatever its mode. While this lives, this process works
// without root's override of file permissions (its effective capabilities lose
// CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH), so a folder of mode 0500 is as closed to it
// as to any user. Without root nothing needs dropping.
class WithoutFileAccessOverride {
public:
    // For a user other than root m_active is true while m_dropped stays false, so the destructor
    // has nothing to give back. If either system call fails, both flags stay false.
    WithoutFileAccessOverride() {
        if (::geteuid() != 0) {
            m_active = true;
            return;
        }
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct dropped[2] = {m_saved[0], m_saved[1]};
        // Version 3 of the interface spreads the set over two 32-bit halves. The two capabilities
        // are numbers 1 and 2, so the mask is 2 | 4 = 6 and only the first half changes. The
        // permitted set is left alone, which is what lets the destructor raise the effective bits
        // again.
        dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_active = m_dropped = ::syscall(SYS_capset, &m_header, dropped) == 0;
    }
    ~WithoutFileAccessOverride() {
        if (m_dropped)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    // A copy would carry m_dropped along and give the capabilities back at its own end, while the
    // first object still lives.
    WithoutFileAccessOverride(const WithoutFileAccessOverride&) = delete;
    WithoutFileAccessOverride& operator=(const WithoutFileAccessOverride&) = delete;
    bool active() const { return m_active; }

private:
    // Process id 0 stands for the calling thread; on Linux each thread has capabilities of its
    // own.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
    bool m_dropped = false;
};
} // namespace

class FileTreeTest : public QObject {
    Q_OBJECT
private slots:
    // Links are copied and removed as links, with their own (relative) target text;
    // what they lead to is never touched.
    void linksStayLinks() {
        QTemporaryDir root;
        const QDir dir(root.path());
        QVERIFY(dir.mkpath("source/inner") && dir.mkpath("outside"));
        QVERIFY(write(dir.filePath("source/inner/a.txt"), "a"));
        QVERIFY(write(dir.filePath("outside/keep.txt"), "keep"));
        QVERIFY(QFile::link("inner/a.txt", dir.filePath("source/relative")));
        QVERIFY(QFile::link(dir.filePath("outside"), dir.filePath("source/away")));
        QVERIFY(QFile::link("nowhere", dir.filePath("source/dangling")));

        FileTree::copy(dir.filePath("source"), dir.filePath("copy"));
        // symLinkTarget gives an absolute path worked out from the link's own folder. The kept
        // text inner/a.txt therefore reads as copy/inner/a.txt, while a link rewritten to an
        // absolute target would still lead into source.
        QCOMPARE(QFile::symLinkTarget(dir.filePath("copy/relative")), dir.filePath("copy/inner/a.txt"));
        QVERIFY(QFileInfo(dir.filePath("copy/away")).isSymLink());
        QVERIFY(QFileInfo(dir.filePath("copy/dangling")).isSymLink());
        // QFile::exists follows links and would say false here. FileTree::exists has to count the
        // link itself, or the checks after remove could miss one left behind.
        QVERIFY(FileTree::exists(dir.filePath("copy/dangling")));

        // Links to outside are met in both ways: within a tree being removed, and as the very path
        // handed to remove. Following either would cost outside/keep.txt.
        FileTree::remove(dir.filePath("copy"));
        FileTree::remove(dir.filePath("source/away"));
        QVERIFY(!FileTree::exists(dir.filePath("copy")));
        QVERIFY(!FileTree::exists(dir.filePath("source/away")));
        QCOMPARE(QDir(dir.filePath("outside")).entryList(QDir::Files), QStringList({"keep.txt"}));
    }

    // A copy that fails half-way leaves nothing at the target; an existing target is refused.
    void failedCopyLeavesNothing() {
        QTemporaryDir root;
        const QDir dir(root.path());
        QVERIFY(dir.mkpath("source"));
        QVERIFY(write(dir.filePath("source/a.txt"), "a"));
        // A named pipe is neither file, folder nor link; the test expects the copy to throw at it,
        // with a.txt beside it as an ordinary entry.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("source/b.fifo")).constData(), 0600), 0);
        QVERIFY_THROWS_EXCEPTION(Error, FileTree::copy(dir.filePath("source"), dir.filePath("copy")));
        QVERIFY(!FileTree::exists(dir.filePath("copy")));

        QVERIFY(write(dir.filePath("taken"), "mine"));
        QVERIFY_THROWS_EXCEPTION(Error, FileTree::copy(dir.filePath("source/a.txt"), dir.filePath("taken")));
        // "mine" has 4 bytes and the source only 1, so the size shows whether the target was
        // overwritten.
        QCOMPARE(QFileInfo(dir.filePath("taken")).size(), 4);
    }

    // The folders above are made too; what stands in the way, or cannot be made, is
    // named with the system's reason, in the window's language.
    // A copy onto a disk that fills up within it names the system's reason and leaves
    // nothing at the target.
    void copyOntoAFullDisk() {
        QTemporaryDir root;
        const QString source = root.filePath("Template.moti");
        {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(QByteArray(64 * 1024, 'm')), qint64(64 * 1024));
        }
        const QString folder = root.filePath("full");
        QVERIFY(QDir().mkpath(folder));
        // The lambda runs in a forked child, so neither an exception nor a changed variable would
        // reach this test; only the returned text does. The file system there holds 16 KiB in all,
        // too little for the 64 KiB source.
        const auto outcome = collatix::test::onAFullDisk(folder, [&]() -> QString {
            try {
                FileTree::copy(source, folder + "/Template.moti");
            } catch (const Error& error) {
                return error.description();
            }
            return "<copied>";
        });
        if (!outcome)
            QSKIP("no file system of its own can be mounted here");
        QVERIFY2(outcome->namesAFullDisk(), qPrintable(outcome->reason));
        QCOMPARE(outcome->left, QStringList{"filler"});
    }

    // setup is a kind and a path parted by a blank, make the folder asked for, and cause the path
    // the error must name. An empty cause marks a row that must succeed.
    void makeFoldersNamesTheCause_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("make");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<int>("code");
        QTest::newRow("made") << "de-DE" << "" << "a/b/c" << "" << 0;
        QTest::newRow("already there") << "de-DE" << "folder a/b" << "a/b" << "" << 0;
        QTest::newRow("a file in the way, German") << "de-DE" << "file a/Reelwright" << "a/Reelwright/NOTRIX1"
                                                   << "a/Reelwright" << ENOTDIR;
        QTest::newRow("a file in the way, English") << "en-US" << "file a/Reelwright" << "a/Reelwright"
                                                    << "a/Reelwright" << ENOTDIR;
        QTest::newRow("a link to nothing in the way") << "en-US" << "dangling a/x" << "a/x/y" << "a/x" << ENOTDIR;
        // a can be entered but not written to, so the failure comes at a/b, the first folder that
        // has to be made, not at a/b/c.
        QTest::newRow("no permission") << "en-US" << "locked a" << "a/b/c" << "a/b" << EACCES;
    }
    void makeFoldersNamesTheCause() {
        QFETCH(QString, language);
        QFETCH(QString, setup);
        QFETCH(QString, make);
        QFETCH(QString, cause);
        QFETCH(int, code);
        QTemporaryDir root;
        const QDir dir(root.path());
        const QString kind = setup.section(u' ', 0, 0);
        const QString item = setup.section(u' ', 1);
        if (kind == "folder" || kind == "locked")
            QVERIFY(dir.mkpath(item));
        if (kind == "file")
            QVERIFY(dir.mkpath(QFileInfo(item).path()) && write(dir.filePath(item), "a file"));
        if (kind == "dangling")
            QVERIFY(dir.mkpath(QFileInfo(item).path()) && QFile::link("nowhere", dir.filePath(item)));
        if (kind == "locked")
            QVERIFY(QFile::setPermissions(dir.filePath(item), QFile::ReadOwner | QFile::ExeOwner));
        Language::setOverride(language);
        // Stays empty when nothing is thrown: the success rows expect that, and a failure row then
        // fails when the texts are compared.
        QString description;
        {
            // Lives to the end of this block, so the capabilities are back before the steps that
            // follow it.
            const WithoutFileAccessOverride asAnyUser;
            QVERIFY2(asAnyUser.active(), "root's override of file permissions cannot be dropped");
            try {
                FileTree::makeFolders(dir.filePath(make));
            } catch (const Error& error) {
                description = error.description();
                QCOMPARE(error.code(), code);
            }
        }
        // A failed check returns from the function at once, so the language is reset before the
        // comparisons below. The description was already taken in the row's language.
        Language::setOverride(std::nullopt);
        if (kind == "locked")
            QFile::setPermissions(dir.filePath(item), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (cause.isEmpty()) {
            QCOMPARE(description, QString());
            QVERIFY(QFileInfo(dir.filePath(make)).isDir());
            return;
        }
        const QString text = language == "de-DE" ? "Ordner konnte nicht angelegt werden: "
                                                 : "Could not create folder: ";
        // For the row without permission this is "Could not create folder: ", the full path of
        // a/b, and the system's words for EACCES in brackets.
        QCOMPARE(description, text + dir.filePath(cause) + " (" + QString::fromLocal8Bit(std::strerror(code)) + ")");
        if (kind == "file")
            QVERIFY(QFileInfo(dir.filePath(item)).isFile());
    }
};

COLLATIX_TEST(FileTreeTest)
#include "tst_FileTree.moc"
