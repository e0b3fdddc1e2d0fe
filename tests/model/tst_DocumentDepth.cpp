// How deep a document may nest: far deeper than any export, never so deep that its
// indented output outgrows it by the square of its depth.

#include "TestFiles.h"
#include "TestRegistry.h"
#include "model/FCPXMLIO.h"
#include "platform/Error.h"

#include <QTemporaryDir>
#include <QTest>

using namespace collatix;

namespace {

// The deepest nesting a document may have: far beyond any export.
constexpr int kBound = 256;

// An fcpxml root with gaps nested inside it down to the given element depth.
QByteArray nested(int depth) {
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<fcpxml version=\"1.11\">";
    for (int level = 2; level <= depth; ++level)
        text += "<gap>";
    for (int level = 2; level <= depth; ++level)
        text += "</gap>";
    return text + "</fcpxml>";
}

} // namespace

class DocumentDepthTest : public QObject {
    Q_OBJECT
private slots:
    void nesting_data() {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("the bound") << kBound << true;
        QTest::newRow("one beyond") << kBound + 1 << false;
        QTest::newRow("100000 levels") << 100000 << false;
    }
    // Refused at load with the reason and where the level beyond begins; what is
    // accepted is written back in a bounded size.
    void nesting() {
        QFETCH(int, depth);
        QFETCH(bool, accepted);
        QTemporaryDir folder;
        const QString path = folder.filePath("Tief.fcpxml");
        const QByteArray text = nested(depth);
        QVERIFY(test::writeFile(path, text));
        try {
            const XmlDocumentRef document = FCPXMLIO::load(path);
            QVERIFY2(accepted, "a document beyond the bound was loaded");
            const QByteArray written = FCPXMLIO::serialize(*document);
            // Each level's two lines, indented four blanks per level.
            QVERIFY(written.size() < qint64(depth) * depth * 8 + text.size());
        } catch (const Error& error) {
            QVERIFY2(!accepted, qPrintable(error.description()));
            const QString offset = QString::number(text.indexOf("<gap>") + 5 * (kBound - 1));
            QCOMPARE(error.description(),
                     "FCPXML konnte nicht gelesen werden: mehr als 256 Ebenen verschachtelt, tiefer als "
                     "jeder Export (Position " + offset + ")");
        }
    }
};

COLLATIX_TEST(DocumentDepthTest)
#include "tst_DocumentDepth.moc"
