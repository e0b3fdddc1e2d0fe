/*
 * Feeds LinkOpener a table of strings and checks that its address test and its open() agree on
 * each of them. A recording handler stands in for the real opening, so a row can count what was
 * passed on. The handler is set on the class, not on the opener object, and is taken out again at
 * the end of the row.
 */
#include "AppTestEnvironment.h"
#include "TestRegistry.h"
#include "app/LinkOpener.h"

#include <QTest>

using namespace collatix;
using namespace collatix::test;

// What the settings sheet calls on the view model: the links of the ffmpeg notice.
class SettingsOperationsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    void init() { AppTestEnvironment::reset(); }

    void webAddresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("link");
        QTest::newRow("https") << "https://ffmpeg.org" << true;
        QTest::newRow("http with path") << "http://www.gnu.org/licenses/lgpl-3.0.html" << true;
        QTest::newRow("capital scheme") << "HTTPS://ffmpeg.org/" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no scheme") << "ffmpeg.org" << false;
        QTest::newRow("other scheme") << "ftp://ffmpeg.org/releases" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("no host") << "https://" << false;
        QTest::newRow("blank inside") << "https://ffmpeg .org" << false;
        QTest::newRow("leading blank") << " https://ffmpeg.org" << false;
    }
    void webAddresses() {
        QFETCH(QString, address);
        QFETCH(bool, link);
        QCOMPARE(LinkOpener::isWebAddress(address), link);
        QStringList opened;
        LinkOpener::setHandler([&](const QUrl& url) {
            opened << url.toString();
            return true;
        });
        LinkOpener opener;
        QCOMPARE(opener.open(address), link);
        QCOMPARE(opened.size(), link ? 1 : 0);
        LinkOpener::setHandler(nullptr);
        // After the null handler open() has to report false even for an address it passed on a
        // moment ago.
        QVERIFY(!opener.open(address));
    }
};

COLLATIX_TEST(SettingsOperationsTest)
#include "tst_SettingsOperations.moc"
