/*
 * Checks how RoleEffectMapping stores which effect belongs to which role: the value type
 * EffectReference, the JSON file's shape, what a load accepts and how a save merges or fails.
 * Before each test, init points the storage at a fresh temporary folder and cleanup takes that
 * override away again, so tests share no file. Most tests write through save or writeFile, then
 * compare what load returns with the raw bytes on disk, because a load has to leave the file
 * untouched.
 */
#include "TestRegistry.h"
#include "export/RoleEffectMapping.h"
#include "platform/Error.h"
#include "platform/InputFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace collatix;

namespace {

// The name also goes into the uid, so motion("Old") differs from the default in both; src stays
// the same for every name.
EffectReference motion(const QString& name = QStringLiteral("Warm Look")) {
    return {name, QStringLiteral("~/Effects.localized/Looks/") + name + QStringLiteral(".moef"),
            QStringLiteral("file:///home/u/Movies/Effects.localized/Looks/Warm%20Look.moef"),
            EffectReference::SourceType::motionTemplate};
}

// The counterpart to motion: another source type and no src, which makes it easy to tell which of
// the two a role ended up with.
EffectReference fxPlug() {
    return {QStringLiteral("Soft Glow"), QStringLiteral("FxPlug:6A1B2C3D-1111-2222-3333-444455556666"),
            std::nullopt, EffectReference::SourceType::fxPlug};
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// JSON text written with ' for " to keep the cases readable.
QByteArray json(const char* text) {
    // Every apostrophe is replaced, so a case cannot hold one as part of its text.
    return QByteArray(text).replace('\'', '"');
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class RoleEffectMappingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_support;
    // Spelled out here rather than taken from storageURL, so the checks also prove where the file
    // lies. Unlike storageURL it makes no folder.
    QString filePath() const { return m_support->filePath(QStringLiteral("FCP Collatix/role_effects.json")); }

private slots:
    // Runs before each test function and each data row. Assigning the new folder deletes the
    // previous one with its contents.
    void init() {
        m_support = std::make_unique<QTemporaryDir>();
        RoleEffectMapping::setApplicationSupportOverride(m_support->path());
    }
    void cleanup() { RoleEffectMapping::setApplicationSupportOverride(std::nullopt); }

    void identityEqualityAndHash() {
        const EffectReference a = motion();
        EffectReference otherSrc = a;
        otherSrc.src = QStringLiteral("file:///elsewhere/Warm%20Look.moef");
        EffectReference noSrc = a;
        noSrc.src.reset();
        EffectReference emptySrc = a;
        emptySrc.src = QString();
        EffectReference otherName = a;
        // Only the name changes; the uid is still that of Warm Look. That is why id() stays equal
        // below while == tells the two apart.
        otherName.name = QStringLiteral("Cool");
        EffectReference otherType = a;
        otherType.sourceType = EffectReference::SourceType::fxPlug;

        for (const EffectReference& other : {otherSrc, noSrc, otherName, otherType}) {
            QVERIFY(!(a == other));
            QCOMPARE(other.id(), a.id());
        }
        // Absent and empty src are different values, and hash apart.
        QVERIFY(!(noSrc == emptySrc));
        // Equal values must hash alike, but unequal ones are in general free to collide. These
        // checks ask for more: src has to take part in the hash, and so does whether it is
        // present.
        QVERIFY(qHash(noSrc) != qHash(emptySrc));
        QVERIFY(qHash(a) != qHash(otherSrc));
        EffectReference copy = a;
        QVERIFY(copy == a);
        QCOMPARE(qHash(copy), qHash(a));
        QCOMPARE(std::hash<EffectReference>()(copy), std::hash<EffectReference>()(a));
    }

    void setGetRemove() {
        RoleEffectMapping mapping;
        mapping.setEffect(motion(), QStringLiteral("Interview"));
        // A second effect for the same role replaces the first, which is why one entry is left
        // further down.
        mapping.setEffect(fxPlug(), QStringLiteral("Interview"));
        QCOMPARE(mapping.effect(QStringLiteral("Interview")), std::optional(fxPlug()));
        // Role names are compared with their case.
        QVERIFY(!mapping.effect(QStringLiteral("interview")));
        // Removing a role that has no effect does nothing; the size stays 1.
        mapping.removeEffect(QStringLiteral("B-Roll"));
        QCOMPARE(mapping.mappings.size(), size_t(1));
        mapping.removeEffect(QStringLiteral("Interview"));
        QVERIFY(mapping.mappings.empty());
    }

    // The file's shape is read by other versions of the system: members exactly so.
    void writesTheFileShape() {
        RoleEffectMapping mapping;
        // Dots, dashes and slashes in a role name are plain characters of the JSON key and are not
        // taken as a path.
        mapping.setEffect(motion(), QStringLiteral("Interview.Interview-1/a"));
        mapping.setEffect(fxPlug(), QStringLiteral("B-Roll"));
        RoleEffectMapping::save(mapping);

        const QByteArray bytes = readFile(filePath());
        QVERIFY(!bytes.contains('\n'));
        const QJsonObject top = QJsonDocument::fromJson(bytes).object();
        QCOMPARE(top.keys(), QStringList{"mappings"});
        const QJsonObject roles = top.value("mappings").toObject();
        // QJsonObject lists its keys sorted, so this says nothing about the order in which the
        // roles were set.
        QCOMPARE(roles.keys(), (QStringList{"B-Roll", "Interview.Interview-1/a"}));
        const QJsonObject fx = roles.value("B-Roll").toObject();
        // No src member at all for an effect without one, rather than a null.
        QCOMPARE(fx.keys(), (QStringList{"name", "sourceType", "uid"}));
        QCOMPARE(fx.value("sourceType").toString(), QStringLiteral("fxPlug"));
        const QJsonObject mo = roles.value("Interview.Interview-1/a").toObject();
        QCOMPARE(mo.value("sourceType").toString(), QStringLiteral("motionTemplate"));
        QCOMPARE(mo.value("src").toString(), *motion().src);
        QCOMPARE(mo.value("name").toString(), QStringLiteral("Warm Look"));

        QCOMPARE(RoleEffectMapping::load(), mapping);

        // Saving an empty mapping replaces the old content and still writes the mappings object;
        // no file is removed.
        RoleEffectMapping::save(RoleEffectMapping());
        QCOMPARE(readFile(filePath()), json("{'mappings':{}}"));
        QVERIFY(RoleEffectMapping::load().mappings.empty());
    }

    void reads_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("roles"); // -1: the whole file counts as empty
        // The members without their braces, so that a row can add a src or unknown members before
        // closing the object.
        const QByteArray effect = json("'name':'Soft Glow','uid':'FxPlug:X','sourceType':'fxPlug'");
        QTest::newRow("zero bytes") << QByteArray() << -1;
        QTest::newRow("not JSON") << QByteArray("{\"mappings\":{") << -1;
        QTest::newRow("array") << QByteArray("[]") << -1;
        QTest::newRow("no mappings") << json("{'roles':{}}") << -1;
        QTest::newRow("mappings not an object") << json("{'mappings':[]}") << -1;
        // A is complete and B is not, since motion is no known source type. One bad effect
        // discards the whole file, A included.
        QTest::newRow("one effect of unknown kind")
            << json("{'mappings':{'A':{") + effect +
                   json("},'B':{'name':'n','uid':'u','sourceType':'motion'}}}")
            << -1;
        QTest::newRow("name missing") << json("{'mappings':{'A':{'uid':'u','sourceType':'fxPlug'}}}") << -1;
        QTest::newRow("uid a number")
            << json("{'mappings':{'A':{'name':'n','uid':7,'sourceType':'fxPlug'}}}") << -1;
        QTest::newRow("src a number") << json("{'mappings':{'A':{") + effect + json(",'src':1}}}") << -1;
        QTest::newRow("effect not an object") << json("{'mappings':{'A':'x'}}") << -1;
        // A null src reads as an absent one, while a number in its place, as in the row before
        // last, spoils the file.
        QTest::newRow("src null") << json("{'mappings':{'A':{") + effect + json(",'src':null}}}") << 1;
        QTest::newRow("unknown members, blanks, any order")
            << QByteArray("{ \"extra\": 1,\n \"mappings\" : { \"A\" : { \"more\": [1], " + effect + " } } }")
            << 1;
    }
    void reads() {
        QFETCH(QByteArray, content);
        QFETCH(int, roles);
        // The path comes from storageURL because the folder does not exist yet in a fresh test and
        // writeFile would not make it.
        QVERIFY(writeFile(RoleEffectMapping::storageURL(), content));
        const RoleEffectMapping mapping = RoleEffectMapping::load();
        // The -1 of an unusable file becomes 0 here, since load reports it as an empty mapping and
        // throws nothing.
        QCOMPARE(int(mapping.mappings.size()), std::max(roles, 0));
        // Loading never rewrites the file: a damaged one stays until the next save.
        QCOMPARE(readFile(filePath()), content);
        if (roles > 0) {
            const EffectReference expected{QStringLiteral("Soft Glow"), QStringLiteral("FxPlug:X"),
                                           std::nullopt, EffectReference::SourceType::fxPlug};
            QCOMPARE(mapping.effect(QStringLiteral("A")), std::optional(expected));
            // Saved again, an absent src writes no member.
            RoleEffectMapping::save(mapping);
            QVERIFY(!readFile(filePath()).contains("\"src\""));
        }
    }

    void damagedFileStaysUntilSaved() {
        // Cut off inside a string, as a write that stopped halfway would leave it.
        const QByteArray damaged = json("{'mappings':{'A':{'name':'n','uid':'u','sourceType':'mot");
        QVERIFY(writeFile(RoleEffectMapping::storageURL(), damaged));
        QVERIFY(RoleEffectMapping::load().mappings.empty());
        QCOMPARE(readFile(filePath()), damaged);
        RoleEffectMapping mapping;
        mapping.setEffect(motion(), QStringLiteral("A"));
        RoleEffectMapping::save(mapping);
        QCOMPARE(RoleEffectMapping::load(), mapping);
        // The save leaves no second file beside the real one, neither a temporary one nor a copy
        // of the damaged one.
        QVERIFY(QDir(m_support->filePath("FCP Collatix")).entryList(QDir::Files) ==
                QStringList{"role_effects.json"});
    }

    // A save replaces the roles the window changed and keeps every other stored one.
    void merged_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("changedRoles");
        QTest::addColumn<QStringList>("assigned");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("other project's roles stay")
            << QStringList{"A"} << QStringList{"B"} << QStringList{"B"} << QStringList{"A", "B"};
        // B is changed but no longer assigned, so it goes; C is changed and assigned, so it is
        // added; A is unchanged and stays.
        QTest::newRow("a cleared role goes")
            << QStringList{"A", "B"} << QStringList{"B", "C"} << QStringList{"C"} << QStringList{"A", "C"};
        QTest::newRow("an unchanged role stays as stored, not as the window holds it")
            << QStringList{"A"} << QStringList{"B"} << QStringList{"A", "B"} << QStringList{"A", "B"};
        // A is assigned in the window but was not changed there, and the file no longer has it.
        // Writing it back would undo its removal from the file.
        QTest::newRow("an unchanged role the window still holds is not written back")
            << QStringList{} << QStringList{"B"} << QStringList{"A", "B"} << QStringList{"B"};
        QTest::newRow("nothing stored")
            << QStringList{} << QStringList{"B"} << QStringList{"B"} << QStringList{"B"};
        QTest::newRow("no changed roles")
            << QStringList{"A"} << QStringList{} << QStringList{} << QStringList{"A"};
    }
    void merged() {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, changedRoles);
        QFETCH(QStringList, assigned);
        QFETCH(QStringList, expected);
        RoleEffectMapping file;
        // Stored roles hold motion("Old") and the window's hold fxPlug(), so the effect in the
        // result shows which side it came from.
        for (const QString& role : stored)
            file.setEffect(motion("Old"), role);
        std::map<QString, EffectReference> assignments;
        for (const QString& role : assigned)
            assignments.emplace(role, fxPlug());
        const RoleEffectMapping result = RoleEffectMapping::merged(
            file, std::set<QString>(changedRoles.begin(), changedRoles.end()), assignments);
        QStringList roles;
        for (const auto& [role, effect] : result.mappings) {
            roles << role;
            // The window's effect is expected only for a role both changed and assigned. In the
            // third case A is assigned but unchanged, so it must still hold the stored effect.
            QCOMPARE(effect, assigned.contains(role) && changedRoles.contains(role) ? fxPlug() : motion("Old"));
        }
        QCOMPARE(roles, expected);
    }

    void missingFolderIsMade() {
        const QString base = m_support->filePath(QStringLiteral("not/yet/there"));
        // Replaces the override from init. The new base lies inside m_support, so it is deleted
        // along with it.
        RoleEffectMapping::setApplicationSupportOverride(base);
        // Loading without a file gives an empty mapping, and by then all the missing folder levels
        // have been made.
        QVERIFY(RoleEffectMapping::load().mappings.empty());
        QVERIFY(QFileInfo(base + "/FCP Collatix").isDir());
        QCOMPARE(RoleEffectMapping::storageURL(), base + "/FCP Collatix/role_effects.json");
        RoleEffectMapping mapping;
        mapping.setEffect(fxPlug(), QStringLiteral("Dialog"));
        RoleEffectMapping::save(mapping);
        QCOMPARE(RoleEffectMapping::load(), mapping);
    }

    void failedSaveThrows() {
        // A regular file where the folder should be: neither folder nor file can be made.
        const QString blocker = m_support->filePath(QStringLiteral("blocker"));
        QVERIFY(writeFile(blocker, "x"));
        RoleEffectMapping::setApplicationSupportOverride(blocker);
        RoleEffectMapping mapping;
        mapping.setEffect(fxPlug(), QStringLiteral("Dialog"));
        QVERIFY_THROWS_EXCEPTION(Error, RoleEffectMapping::save(mapping));
        // Where a save throws, a load from the same unusable place just returns an empty mapping.
        QVERIFY(RoleEffectMapping::load().mappings.empty());
        QCOMPARE(readFile(blocker), QByteArray("x"));

        // The file's place taken by a folder: the save fails and the folder stays.
        RoleEffectMapping::setApplicationSupportOverride(m_support->path());
        // Makes a folder named role_effects.json, so the parent is fine and only the file itself
        // cannot be put in place.
        QVERIFY(QDir().mkpath(filePath()));
        QVERIFY_THROWS_EXCEPTION(Error, RoleEffectMapping::save(mapping));
        QVERIFY(QFileInfo(filePath()).isDir());
    }

    // What a save writes, the next read accepts: a mapping beyond the read's bound is
    // refused and the file stays as it was.
    void neverLargerThanARead_data() {
        QTest::addColumn<qint64>("beyondBound");
        QTest::newRow("at the bound") << qint64(0);
        QTest::newRow("one byte beyond") << qint64(1);
    }
    void neverLargerThanARead() {
        QFETCH(qint64, beyondBound);
        RoleEffectMapping small;
        small.setEffect(fxPlug(), QStringLiteral("Dialog"));
        RoleEffectMapping::save(small);
        const QByteArray before = readFile(filePath());
        RoleEffectMapping large = small;
        // An entry with an empty role name measures what one more entry costs before its name has
        // a single character.
        large.setEffect(fxPlug(), QString());
        // If the text with the empty name were 200 bytes, the name would get the limit minus 200
        // characters, plus beyondBound. Each x is one byte in JSON and needs no escape, so the
        // total lands exactly on the limit plus beyondBound.
        const qint64 room = InputFile::kSmallFileLimit - large.toJson().size() + beyondBound;
        // Starts again from small so that the measuring entry with the empty name is not counted
        // in the result.
        large = small;
        large.setEffect(fxPlug(), QString(qsizetype(room), u'x'));
        QCOMPARE(large.toJson().size(), InputFile::kSmallFileLimit + beyondBound);
        // The bound itself is still allowed: a text of exactly that size is saved and read back
        // whole.
        if (beyondBound == 0) {
            RoleEffectMapping::save(large);
            QCOMPARE(RoleEffectMapping::load(), large);
            return;
        }
        try {
            RoleEffectMapping::save(large);
            QFAIL("written");
        } catch (const Error& error) {
            QVERIFY2(error.description().startsWith(QStringLiteral("role_effects.json würde zu groß (")),
                     qPrintable(error.description()));
        }
        // The size is refused before the stored file is touched, so the small mapping is still
        // there byte for byte.
        QCOMPARE(readFile(filePath()), before);
    }
};

COLLATIX_TEST(RoleEffectMappingTest)
#include "tst_RoleEffectMapping.moc"
