#include "TestRegistry.h"
#include "platform/Error.h"
#include "platform/FileTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace collatix;

namespace {
bool write(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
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
        QCOMPARE(QFile::symLinkTarget(dir.filePath("copy/relative")), dir.filePath("copy/inner/a.txt"));
        QVERIFY(QFileInfo(dir.filePath("copy/away")).isSymLink());
        QVERIFY(QFileInfo(dir.filePath("copy/dangling")).isSymLink());
        QVERIFY(FileTree::exists(dir.filePath("copy/dangling")));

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
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("source/b.fifo")).constData(), 0600), 0);
        QVERIFY_THROWS_EXCEPTION(Error, FileTree::copy(dir.filePath("source"), dir.filePath("copy")));
        QVERIFY(!FileTree::exists(dir.filePath("copy")));

        QVERIFY(write(dir.filePath("taken"), "mine"));
        QVERIFY_THROWS_EXCEPTION(Error, FileTree::copy(dir.filePath("source/a.txt"), dir.filePath("taken")));
        QCOMPARE(QFileInfo(dir.filePath("taken")).size(), 4);
    }
};

COLLATIX_TEST(FileTreeTest)
#include "tst_FileTree.moc"
