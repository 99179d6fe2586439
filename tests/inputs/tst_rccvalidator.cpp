#include "inputs/rccvalidator.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace Orvanta::Tessary::Tool;

namespace {

const QString treeQrc = QStringLiteral(R"(<RCC>
  <qresource prefix="/">
    <file>hello.txt</file>
    <file>big.txt</file>
    <file>sub/deeper/nested.txt</file>
  </qresource>
  <qresource prefix="/" lang="fr">
    <file alias="hello.txt">hello-fr.txt</file>
  </qresource>
  <qresource prefix="/other">
    <file alias="copy.txt">hello.txt</file>
  </qresource>
</RCC>
)");

const QString emptyQrc = QStringLiteral("<RCC><qresource prefix=\"/\"/></RCC>\n");

const QString bombQrc
    = QStringLiteral("<RCC><qresource prefix=\"/\"><file>zeros.bin</file></qresource></RCC>\n");

constexpr qint64 bombBytes = qint64(4) << 20;

void Put16(QByteArray& bytes, qint64 at, quint16 value)
{
    qToBigEndian(value, bytes.data() + at);
}

void Put32(QByteArray& bytes, qint64 at, quint32 value)
{
    qToBigEndian(value, bytes.data() + at);
}

quint32 Get32(const QByteArray& bytes, qint64 at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

// Where things lie in a bundle that rcc wrote, to find what a test corrupts.
struct Layout {
    explicit Layout(const QByteArray& bundle)
        : bundle(bundle)
        , nodeSize(Get32(bundle, 4) >= 2 ? 22 : 14)
        , tree(Get32(bundle, 8))
        , data(Get32(bundle, 12))
        , names(Get32(bundle, 16))
    {
    }

    qint64 Node(int index) const { return tree + qint64(index) * nodeSize; }
    qint64 Name(int index) const { return names + Get32(bundle, Node(index)); }
    qint64 Data(int index) const { return data + Get32(bundle, Node(index) + 10); }
    int NodeCount() const { return int((bundle.size() - tree) / nodeSize); }

    // The first node after the root with that name.
    int Find(const QString& name) const
    {
        for (int index = 1; index < NodeCount(); ++index) {
            const qint64 at = Name(index);
            const int length = qFromBigEndian<quint16>(bundle.constData() + at);
            QString found;
            for (int i = 0; i < length; ++i)
                found.append(QChar(qFromBigEndian<quint16>(bundle.constData() + at + 6 + 2 * i)));
            if (found == name)
                return index;
        }
        qFatal("no node named %s", qPrintable(name));
        return -1;
    }

    QByteArray bundle;
    int nodeSize;
    qint64 tree;
    qint64 data;
    qint64 names;
};

// A row for a bundle that the default limits refuse for what @p expected says, in all of its
// message when @p exact and somewhere in it otherwise.
void AddRefusal(const char* tag, const QByteArray& bundle, const QString& expected, bool exact)
{
    const RccLimits limits;
    QTest::newRow(tag) << bundle << limits.maxEntryBytes << limits.maxTotalBytes << expected
                       << exact;
}

} // namespace

class RccValidatorTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void acceptsWhatRccWrites_data();
    void acceptsWhatRccWrites();
    void refusesBrokenHeaders_data();
    void refusesBrokenHeaders();
    void refusesBrokenTrees_data();
    void refusesBrokenTrees();
    void refusesBrokenNames_data();
    void refusesBrokenNames();
    void refusesBrokenData_data();
    void refusesBrokenData();
    void refusesExpansionPastTheLimits_data();
    void refusesExpansionPastTheLimits();
    void countsSharedDataForEachFile();

private:
    QByteArray Rcc(const QString& qrc, const QStringList& options);
    static void AddRefusalColumns();
    static void CheckRefusal();

    QTemporaryDir folder;
    QByteArray plain;
    QByteArray zlib;
    QByteArray zstd;
    QByteArray bomb;
};

// Empty, with a warning, when rcc fails.
QByteArray RccValidatorTest::Rcc(const QString& qrc, const QStringList& options)
{
    const QString qrcFile = folder.filePath(QStringLiteral("bundle.qrc"));
    const QString rccFile = folder.filePath(QStringLiteral("bundle.rcc"));
    QFile file(qrcFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(qrc.toUtf8()) < 0) {
        qWarning("cannot write %s", qPrintable(qrcFile));
        return QByteArray();
    }
    file.close();
    QFile::remove(rccFile);
    QProcess rcc;
    rcc.start(QStringLiteral(QT_RCC),
        QStringList { QStringLiteral("-binary") } + options
            + QStringList { qrcFile, QStringLiteral("-o"), rccFile });
    if (!rcc.waitForFinished(60000) || rcc.exitStatus() != QProcess::NormalExit
        || rcc.exitCode() != 0) {
        qWarning("rcc failed: %s", rcc.readAllStandardError().constData());
        return QByteArray();
    }
    QFile output(rccFile);
    if (!output.open(QIODevice::ReadOnly))
        return QByteArray();
    return output.readAll();
}

void RccValidatorTest::initTestCase()
{
    QVERIFY(folder.isValid());
    const QDir dir(folder.path());
    QVERIFY(dir.mkpath(QStringLiteral("sub/deeper")));
    const QList<QPair<QString, QByteArray>> files {
        { QStringLiteral("hello.txt"), QByteArrayLiteral("hello\n") },
        { QStringLiteral("hello-fr.txt"), QByteArrayLiteral("bonjour\n") },
        { QStringLiteral("big.txt"), QByteArray("All work and no play. ").repeated(1000) },
        { QStringLiteral("sub/deeper/nested.txt"), QByteArray("nested\n").repeated(50) },
        { QStringLiteral("zeros.bin"), QByteArray(int(bombBytes), '\0') },
    };
    for (const auto& entry : files) {
        QFile file(dir.filePath(entry.first));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(entry.second), qint64(entry.second.size()));
    }
    const QStringList v3 { QStringLiteral("--format-version"), QStringLiteral("3") };
    plain = Rcc(treeQrc, v3 + QStringList { QStringLiteral("--no-compress") });
    zlib = Rcc(treeQrc,
        v3
            + QStringList { QStringLiteral("--compress-algo"), QStringLiteral("zlib"),
                QStringLiteral("--threshold"), QStringLiteral("0") });
    zstd = Rcc(treeQrc,
        v3
            + QStringList { QStringLiteral("--compress-algo"), QStringLiteral("zstd"),
                QStringLiteral("--threshold"), QStringLiteral("0") });
    bomb = Rcc(
        bombQrc, v3 + QStringList { QStringLiteral("--compress-algo"), QStringLiteral("zlib") });
    QVERIFY(!plain.isEmpty() && !zlib.isEmpty() && !zstd.isEmpty());
    QVERIFY2(!bomb.isEmpty() && bomb.size() < 16 * 1024, QByteArray::number(bomb.size()));
}

void RccValidatorTest::acceptsWhatRccWrites_data()
{
    QTest::addColumn<QString>("qrc");
    QTest::addColumn<QStringList>("options");

    const QString version = QStringLiteral("--format-version");
    const QString algorithm = QStringLiteral("--compress-algo");
    const QString always = QStringLiteral("--threshold");
    const QString noCompression = QStringLiteral("--no-compress");
    QTest::newRow("plain, version 1")
        << treeQrc << QStringList { version, QStringLiteral("1"), noCompression };
    QTest::newRow("plain, version 2")
        << treeQrc << QStringList { version, QStringLiteral("2"), noCompression };
    QTest::newRow("plain, version 3")
        << treeQrc << QStringList { version, QStringLiteral("3"), noCompression };
    QTest::newRow("zlib, version 1") << treeQrc
                                     << QStringList { version, QStringLiteral("1"), algorithm,
                                            QStringLiteral("zlib"), always, QStringLiteral("0") };
    QTest::newRow("zlib, version 3") << treeQrc
                                     << QStringList { version, QStringLiteral("3"), algorithm,
                                            QStringLiteral("zlib"), always, QStringLiteral("0") };
    QTest::newRow("zstd, version 3") << treeQrc
                                     << QStringList { version, QStringLiteral("3"), algorithm,
                                            QStringLiteral("zstd"), always, QStringLiteral("0") };
    // Before version 3, rcc refuses to be asked for zstd, but still picks it itself.
    QTest::newRow("rcc's own choices, version 1")
        << treeQrc << QStringList { version, QStringLiteral("1") };
    QTest::newRow("rcc's own choices") << treeQrc << QStringList();
    QTest::newRow("empty") << emptyQrc << QStringList();
    QTest::newRow("a zlib bomb within the default limits")
        << bombQrc << QStringList { algorithm, QStringLiteral("zlib") };
}

void RccValidatorTest::acceptsWhatRccWrites()
{
    QFETCH(QString, qrc);
    QFETCH(QStringList, options);

    const QByteArray bundle = Rcc(qrc, options);
    QVERIFY(!bundle.isEmpty());
    QString error = QStringLiteral("not set");
    QVERIFY2(ValidateRcc(bundle, RccLimits(), error), qPrintable(error));
    QVERIFY(error.isEmpty());
}

void RccValidatorTest::AddRefusalColumns()
{
    QTest::addColumn<QByteArray>("bundle");
    QTest::addColumn<qint64>("maxEntryBytes");
    QTest::addColumn<qint64>("maxTotalBytes");
    QTest::addColumn<QString>("expected");
    // Whether the message is all of expected, or only has it in it.
    QTest::addColumn<bool>("exact");
}

void RccValidatorTest::CheckRefusal()
{
    QFETCH(QByteArray, bundle);
    QFETCH(qint64, maxEntryBytes);
    QFETCH(qint64, maxTotalBytes);
    QFETCH(QString, expected);
    QFETCH(bool, exact);

    RccLimits limits;
    limits.maxEntryBytes = maxEntryBytes;
    limits.maxTotalBytes = maxTotalBytes;
    QString error;
    QVERIFY(!ValidateRcc(bundle, limits, error));
    if (exact)
        QCOMPARE(error, expected);
    else
        QVERIFY2(error.contains(expected), qPrintable(error));
}

void RccValidatorTest::refusesBrokenHeaders_data()
{
    AddRefusalColumns();
    const int size = plain.size();

    QByteArray wrongMagic = plain;
    wrongMagic[3] = 'z';
    AddRefusal("wrong magic", wrongMagic,
        QStringLiteral("header: the magic is 0x7172657a, not \"qres\""), true);
    QByteArray version0 = plain;
    Put32(version0, 4, 0);
    AddRefusal("version 0", version0, QStringLiteral("header: version 0 is not 1, 2 or 3"), true);
    QByteArray version4 = plain;
    Put32(version4, 4, 4);
    AddRefusal("version 4", version4, QStringLiteral("header: version 4 is not 1, 2 or 3"), true);

    AddRefusal(
        "empty file", QByteArray(), QStringLiteral("too short for the magic at bytes 0..3"), false);
    AddRefusal("truncated in the magic", plain.left(3),
        QStringLiteral("header: the bundle is 3 bytes, too short for the magic at bytes 0..3"),
        true);
    AddRefusal("truncated in the version", plain.left(7),
        QStringLiteral("too short for the version at bytes 4..7"), false);
    AddRefusal("truncated in the tree offset", plain.left(11),
        QStringLiteral("too short for the tree offset at bytes 8..11"), false);
    AddRefusal("truncated in the data offset", plain.left(15),
        QStringLiteral("too short for the data offset at bytes 12..15"), false);
    AddRefusal("truncated in the names offset", plain.left(19),
        QStringLiteral("too short for the names offset at bytes 16..19"), false);
    AddRefusal("truncated in the flags", plain.left(23),
        QStringLiteral("too short for the flags at bytes 20..23"), false);

    QByteArray treePastTheEnd = plain;
    Put32(treePastTheEnd, 8, quint32(size));
    AddRefusal("tree offset at the end", treePastTheEnd,
        QStringLiteral("header: the tree offset %1 is past the end of the %1-byte bundle")
            .arg(size),
        true);
    QByteArray hugeData = plain;
    Put32(hugeData, 12, 0xfffffff0);
    AddRefusal("data offset negative", hugeData,
        QStringLiteral("the data offset 4294967280 is past the end"), false);
    QByteArray namesInHeader = plain;
    Put32(namesInHeader, 16, 20);
    AddRefusal("names offset inside the header", namesInHeader,
        QStringLiteral("header: the names offset 20 is inside the 24-byte header"), true);
    QByteArray noRoot = plain;
    Put32(noRoot, 8, quint32(size - 21));
    AddRefusal("no room for the root", noRoot,
        QStringLiteral("has no room for the 22-byte root node"), false);
    QByteArray unknownFlags = plain;
    Put32(unknownFlags, 20, 0x10);
    AddRefusal("unknown flags", unknownFlags, QStringLiteral("header: unknown flags 0x10"), true);
}

void RccValidatorTest::refusesBrokenHeaders()
{
    CheckRefusal();
}

void RccValidatorTest::refusesBrokenTrees_data()
{
    AddRefusalColumns();
    const Layout layout(plain);
    const int sub = layout.Find(QStringLiteral("sub"));
    const int deeper = layout.Find(QStringLiteral("deeper"));
    const int other = layout.Find(QStringLiteral("other"));
    const int hello = layout.Find(QStringLiteral("hello.txt"));

    QByteArray pastTheNodes = plain;
    Put32(pastTheNodes, layout.Node(0) + 10, 4000);
    const quint32 rootChildren = Get32(plain, layout.Node(0) + 6);
    AddRefusal("child range past the nodes", pastTheNodes,
        QStringLiteral("node 0: child range 4000..%1 is past the %2 nodes")
            .arg(4000 + rootChildren - 1)
            .arg(layout.NodeCount()),
        true);

    QByteArray containsItself = plain;
    Put32(containsItself, layout.Node(deeper) + 6, 1);
    Put32(containsItself, layout.Node(deeper) + 10, quint32(deeper));
    AddRefusal("cycle through itself", containsItself,
        QStringLiteral("node %1: child %1 is the directory itself").arg(deeper), true);
    QByteArray containsParent = plain;
    Put32(containsParent, layout.Node(deeper) + 6, 1);
    Put32(containsParent, layout.Node(deeper) + 10, quint32(sub));
    AddRefusal("cycle through an ancestor", containsParent,
        QStringLiteral("node %1: child %2 is reached a second time").arg(deeper).arg(sub), false);
    QByteArray containsRoot = plain;
    Put32(containsRoot, layout.Node(sub) + 10, 0);
    AddRefusal("cycle through the root", containsRoot,
        QStringLiteral("node %1: child 0 is the root").arg(sub), true);

    QByteArray shared = plain;
    Put32(shared, layout.Node(other) + 6, Get32(plain, layout.Node(sub) + 6));
    Put32(shared, layout.Node(other) + 10, Get32(plain, layout.Node(sub) + 10));
    AddRefusal("shared subtree", shared, QStringLiteral("is reached a second time"), false);

    QByteArray rootIsAFile = plain;
    Put16(rootIsAFile, layout.Node(0) + 4, 0);
    AddRefusal(
        "root is a file", rootIsAFile, QStringLiteral("node 0: the root is not a directory"), true);
    QByteArray compressedDirectory = plain;
    Put16(compressedDirectory, layout.Node(sub) + 4, 0x02 | 0x04);
    AddRefusal("compressed directory", compressedDirectory,
        QStringLiteral("node %1: a directory is never compressed").arg(sub), true);
    QByteArray bothAlgorithms = plain;
    Put16(bothAlgorithms, layout.Node(hello) + 4, 0x01 | 0x04);
    AddRefusal("zlib and zstd", bothAlgorithms,
        QStringLiteral("node %1: compressed with both zlib and zstd").arg(hello), true);
    QString deepAlias;
    for (int i = 0; i < 2048; ++i)
        deepAlias += QStringLiteral("d/");
    const QByteArray deep = Rcc(QStringLiteral("<RCC><qresource prefix=\"/\"><file alias=\"%1f\">"
                                               "hello.txt</file></qresource></RCC>\n")
                                    .arg(deepAlias),
        QStringList());
    QVERIFY(!deep.isEmpty());
    AddRefusal("path past 4096 characters", deep,
        QStringLiteral("the path is longer than 4096 characters"), false);
    QByteArray unknownFlag = plain;
    Put16(unknownFlag, layout.Node(hello) + 4, 0x08);
    AddRefusal("unknown node flag", unknownFlag,
        QStringLiteral("node %1: unknown flags 0x8").arg(hello), true);
}

void RccValidatorTest::refusesBrokenTrees()
{
    CheckRefusal();
}

void RccValidatorTest::refusesBrokenNames_data()
{
    AddRefusalColumns();
    const Layout layout(plain);
    const int sub = layout.Find(QStringLiteral("sub"));
    const qint64 subName = layout.Name(sub);

    QByteArray offsetPastTheEnd = plain;
    Put32(offsetPastTheEnd, layout.Node(sub), 0xffffffff);
    AddRefusal("name offset past the end", offsetPastTheEnd,
        QStringLiteral("node %1: the name at byte %2 runs past the end")
            .arg(sub)
            .arg(layout.names + 0xffffffff),
        false);
    QByteArray lengthPastTheEnd = plain;
    Put16(lengthPastTheEnd, subName, 0xffff);
    AddRefusal("name length past the end", lengthPastTheEnd,
        QStringLiteral("node %1: the name of 65535 characters at byte %2 runs past the end of the "
                       "%3-byte bundle")
            .arg(sub)
            .arg(subName)
            .arg(plain.size()),
        true);
    QByteArray empty = plain;
    Put16(empty, subName, 0);
    AddRefusal("empty name", empty, QStringLiteral("node %1: the name is empty").arg(sub), true);
    QByteArray slash = plain;
    Put16(slash, subName + 6 + 2, u'/');
    Put16(slash, subName + 6 + 4, 0x1b);
    AddRefusal("slash in a name, shown with what does not print spelled out", slash,
        QStringLiteral("node %1: the name \"s/\\u001b\" has a '/'").arg(sub), true);
    QByteArray nul = plain;
    Put16(nul, subName + 6 + 2, 0);
    AddRefusal("NUL in a name", nul,
        QStringLiteral("node %1: the name has a NUL character").arg(sub), true);
    QByteArray dotDot = plain;
    Put16(dotDot, subName, 2);
    Put16(dotDot, subName + 6, u'.');
    Put16(dotDot, subName + 8, u'.');
    AddRefusal("dot-dot name", dotDot,
        QStringLiteral("node %1: the name \"..\" is not allowed").arg(sub), true);
    QByteArray dot = plain;
    Put16(dot, subName, 1);
    Put16(dot, subName + 6, u'.');
    AddRefusal(
        "dot name", dot, QStringLiteral("node %1: the name \".\" is not allowed").arg(sub), true);
    QByteArray wrongHash = plain;
    Put32(wrongHash, subName + 2, Get32(plain, subName + 2) ^ 1);
    AddRefusal("hash that is not the name's", wrongHash,
        QStringLiteral("node %1: the name \"sub\" is stored with hash").arg(sub), false);

    // Swapping the first and the last child of the root leaves each node whole.
    QByteArray unsorted = plain;
    const int first = int(Get32(plain, layout.Node(0) + 10));
    const int last = first + int(Get32(plain, layout.Node(0) + 6)) - 1;
    const QByteArray firstNode = plain.mid(int(layout.Node(first)), layout.nodeSize);
    unsorted.replace(int(layout.Node(first)), layout.nodeSize,
        plain.mid(int(layout.Node(last)), layout.nodeSize));
    unsorted.replace(int(layout.Node(last)), layout.nodeSize, firstNode);
    AddRefusal("children out of hash order", unsorted,
        QStringLiteral("is out of hash order among the children of node 0"), false);
}

void RccValidatorTest::refusesBrokenNames()
{
    CheckRefusal();
}

void RccValidatorTest::refusesBrokenData_data()
{
    AddRefusalColumns();
    const Layout plainLayout(plain);
    const int big = plainLayout.Find(QStringLiteral("big.txt"));
    const qint64 bigData = plainLayout.Data(big);

    QByteArray offsetPastTheEnd = plain;
    Put32(offsetPastTheEnd, plainLayout.Node(big) + 10, 0x7ffffff0);
    AddRefusal("data offset past the end", offsetPastTheEnd,
        QStringLiteral("node %1: the data at byte %2 runs past the end of the %3-byte bundle")
            .arg(big)
            .arg(plainLayout.data + 0x7ffffff0)
            .arg(plain.size()),
        true);
    QByteArray lengthPastTheEnd = plain;
    Put32(lengthPastTheEnd, bigData, 0xffffffff);
    AddRefusal("data length past the end", lengthPastTheEnd,
        QStringLiteral("node %1: the 4294967295 bytes of data at byte %2 run past the end")
            .arg(big)
            .arg(bigData),
        false);

    const Layout zlibLayout(zlib);
    const int zlibBig = zlibLayout.Find(QStringLiteral("big.txt"));
    const qint64 zlibData = zlibLayout.Data(zlibBig);
    const quint32 zlibLength = Get32(zlib, zlibData);
    const quint32 declared = Get32(zlib, zlibData + 4);
    QByteArray zlibTooSmall = zlib;
    Put32(zlibTooSmall, zlibData + 4, declared - 1);
    AddRefusal("zlib declares too few bytes", zlibTooSmall,
        QStringLiteral("node %1: the zlib data expands past its declared %2 bytes")
            .arg(zlibBig)
            .arg(declared - 1),
        true);
    QByteArray zlibTooLarge = zlib;
    Put32(zlibTooLarge, zlibData + 4, declared + 1);
    AddRefusal("zlib declares too many bytes", zlibTooLarge,
        QStringLiteral("node %1: the zlib data expands to %2 bytes, not the declared %3")
            .arg(zlibBig)
            .arg(declared)
            .arg(declared + 1),
        true);
    QByteArray zlibCut = zlib;
    Put32(zlibCut, zlibData, zlibLength - 4);
    AddRefusal(
        "zlib stream cut short", zlibCut, QStringLiteral("ends before its stream does"), false);
    QByteArray zlibTrailing = zlib;
    Put32(zlibTrailing, zlibData, zlibLength + 2);
    AddRefusal("bytes after the zlib stream", zlibTrailing,
        QStringLiteral("node %1: 2 bytes follow the end of the zlib stream").arg(zlibBig), true);
    QByteArray zlibCorrupt = zlib;
    zlibCorrupt[int(zlibData + 8)] = '\x01';
    AddRefusal("corrupt zlib", zlibCorrupt, QStringLiteral("zlib data is corrupt"), false);
    QByteArray zlibNoSize = zlib;
    Put32(zlibNoSize, zlibData, 3);
    AddRefusal("zlib without a size", zlibNoSize,
        QStringLiteral("node %1: the zlib data of 3 bytes has no size").arg(zlibBig), true);
    QByteArray zlibUndeclared = zlib;
    Put32(zlibUndeclared, 20, 0);
    AddRefusal("zlib not in the header's flags", zlibUndeclared,
        QStringLiteral("zlib is used, but the header does not declare it"), false);

    // The size that a zstd frame declares sits in its header, in a field of 1, 2, 4 or 8 bytes.
    const Layout zstdLayout(zstd);
    const int zstdBig = zstdLayout.Find(QStringLiteral("big.txt"));
    const qint64 frame = zstdLayout.Data(zstdBig) + 4;
    const quint8 descriptor = quint8(zstd.at(int(frame + 4)));
    QCOMPARE(descriptor >> 6, 1); // a 2-byte field, what rcc writes for this size
    const bool singleSegment = descriptor & 0x20;
    const int dictionaryBytes = QList<int> { 0, 1, 2, 4 }.at(descriptor & 3);
    const qint64 sizeField = frame + 5 + (singleSegment ? 0 : 1) + dictionaryBytes;
    const quint16 field = qFromLittleEndian<quint16>(zstd.constData() + sizeField);
    const auto zstdDeclaring = [&](int delta) {
        QByteArray lying = zstd;
        qToLittleEndian(quint16(field + delta), lying.data() + sizeField);
        return lying;
    };
    AddRefusal("zstd declares too few bytes", zstdDeclaring(-1),
        QStringLiteral("node %1: the zstd data").arg(zstdBig), false);
    AddRefusal("zstd declares too many bytes", zstdDeclaring(1),
        QStringLiteral("node %1: the zstd data").arg(zstdBig), false);
    QByteArray zstdNoFrame = zstd;
    zstdNoFrame[int(frame)] = 'x';
    AddRefusal("zstd without a frame", zstdNoFrame,
        QStringLiteral("node %1: the zstd data does not start with a zstd frame").arg(zstdBig),
        true);
    QByteArray zstdCut = zstd;
    Put32(zstdCut, zstdLayout.Data(zstdBig), Get32(zstd, zstdLayout.Data(zstdBig)) - 3);
    AddRefusal("zstd frame cut short", zstdCut,
        QStringLiteral("node %1: the zstd data").arg(zstdBig), false);
    QByteArray zstdUndeclared = zstd;
    Put32(zstdUndeclared, 20, 0);
    AddRefusal("zstd not in the header's flags", zstdUndeclared,
        QStringLiteral("zstd is used, but the header does not declare it"), false);
}

void RccValidatorTest::refusesBrokenData()
{
    CheckRefusal();
}

void RccValidatorTest::refusesExpansionPastTheLimits_data()
{
    AddRefusalColumns();
    const Layout bombLayout(bomb);
    const int zeros = bombLayout.Find(QStringLiteral("zeros.bin"));
    const qint64 mebibyte = qint64(1) << 20;
    QTest::newRow("zlib bomb past one entry's limit")
        << bomb << mebibyte << (qint64(1) << 30)
        << QStringLiteral("node %1: the zlib data declares %2 bytes, past the limit of %3 for one "
                          "entry")
               .arg(zeros)
               .arg(bombBytes)
               .arg(mebibyte)
        << true;
    QByteArray lyingBomb = bomb;
    Put32(lyingBomb, bombLayout.Data(zeros) + 4, 1000);
    QTest::newRow("zlib bomb that declares little")
        << lyingBomb << mebibyte << (qint64(1) << 30)
        << QStringLiteral("node %1: the zlib data expands past its declared 1000 bytes").arg(zeros)
        << true;
    QTest::newRow("zlib bomb past the total")
        << bomb << (qint64(8) << 20) << mebibyte
        << QStringLiteral("which take the bundle past its limit of %1 bytes in all").arg(mebibyte)
        << false;
    QTest::newRow("plain data past one entry's limit")
        << plain << qint64(1000) << (qint64(1) << 30)
        << QStringLiteral("bytes, past the limit of 1000 for one entry") << false;
}

void RccValidatorTest::refusesExpansionPastTheLimits()
{
    CheckRefusal();
}

void RccValidatorTest::countsSharedDataForEachFile()
{
    const Layout layout(zlib);
    const int big = layout.Find(QStringLiteral("big.txt"));
    const int nested = layout.Find(QStringLiteral("nested.txt"));
    const qint64 bigBytes = Get32(zlib, layout.Data(big) + 4);
    RccLimits limits;
    limits.maxTotalBytes = bigBytes + 2000;
    QString error;
    QVERIFY2(ValidateRcc(zlib, limits, error), qPrintable(error));

    QByteArray shared = zlib;
    // Compressed with zlib, so that sharing big.txt's data makes it expand as much.
    QCOMPARE(qFromBigEndian<quint16>(zlib.constData() + layout.Node(nested) + 4), quint16(0x01));
    Put32(shared, layout.Node(nested) + 10, Get32(zlib, layout.Node(big) + 10));
    QVERIFY(!ValidateRcc(shared, limits, error));
    QVERIFY2(
        error.contains(QStringLiteral("which take the bundle past its limit of %1 bytes in all")
                           .arg(limits.maxTotalBytes)),
        qPrintable(error));
    limits.maxTotalBytes = 2 * bigBytes + 2000;
    QVERIFY2(ValidateRcc(shared, limits, error), qPrintable(error));
}

QTEST_GUILESS_MAIN(RccValidatorTest)
#include "tst_rccvalidator.moc"
