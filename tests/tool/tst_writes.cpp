#include "toolrun.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Every file the tool writes: onto a file system that is really full, a small tmpfs mounted in a
// mount namespace of the test's own so that nothing outside it sees the mount; and onto a name
// that is no regular file.
class WritesTest : public QObject {
    Q_OBJECT

private slots:
    void failedWriteFailsTheRunAndLeavesNothing_data();
    void failedWriteFailsTheRunAndLeavesNothing();
    void pipeIsWrittenNotReplaced();
};

namespace {

constexpr int diskKiB = 256;

// Mounts the tmpfs on $0, copies the prepared files in, fills what is left but @p free bytes, and
// runs the tool; the files there before and after the run go to $2 and $3. 97 says the mount was
// not allowed.
const char* const script = R"(
mnt=$0 prepared=$1 before=$2 after=$3 free=$4 tool=$5
shift 5
mount -t tmpfs -o size=%1k tmpfs "$mnt" || exit 97
cp -R "$prepared"/. "$mnt"/
head -c $((%1 * 1024 - free)) /dev/zero >"$mnt/fill" 2>/dev/null
find "$mnt" -type f | sort >"$before"
"$tool" "$@"
status=$?
find "$mnt" -type f -printf '%s %p\n' | sort -k 2 >"$after"
exit $status
)";

QStringList Lines(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

void WritesTest::failedWriteFailsTheRunAndLeavesNothing_data()
{
    QTest::addColumn<QStringList>("arguments"); // "MNT" stands for the full file system
    QTest::addColumn<QString>("named"); // the file that the diagnostic names
    QTest::addColumn<int>("free"); // bytes left free on it
    const QString root = QStringLiteral("qrc:/qml/main.qml");
    QTest::newRow("extract") << QStringList { QStringLiteral("--extract"),
        QStringLiteral("MNT/out"), root }
                             << QStringLiteral("MNT/out/qml/main.qml") << 0;
    QTest::newRow("extract a file larger than the room left")
        << QStringList { QStringLiteral("--allow-outside"), QStringLiteral("--qrc"),
               QStringLiteral("MNT/big/big.qrc"), QStringLiteral("--extract"),
               QStringLiteral("MNT/out"), QStringLiteral("qrc:/big.txt") }
        << QStringLiteral("MNT/out/big.txt") << 16 * 1024;
    for (const char* format : { "json", "sarif", "html", "tree" }) {
        QTest::newRow(qPrintable(QStringLiteral("-o, %1").arg(QLatin1String(format))))
            << QStringList { QStringLiteral("--format"), QLatin1String(format),
                   QStringLiteral("-o"), QStringLiteral("MNT/report"), root }
            << QStringLiteral("MNT/report") << 0;
    }
    QTest::newRow("--write-baseline") << QStringList { QStringLiteral("--write-baseline"),
        QStringLiteral("MNT/baseline.json"), root }
                                      << QStringLiteral("MNT/baseline.json") << 0;
    QTest::newRow("--init") << QStringList { QStringLiteral("--init"), QStringLiteral("--project"),
        QStringLiteral("MNT/app"), QStringLiteral("qrc:/main.qml") }
                            << QStringLiteral("MNT/app/tessary.json") << 0;
}

void WritesTest::failedWriteFailsTheRunAndLeavesNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    QFETCH(int, free);
    const bool ci = qEnvironmentVariableIsSet("CI");
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty()) {
        if (ci)
            QFAIL("unshare is not installed");
        QSKIP("unshare is not installed");
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString mnt = dir.filePath(QStringLiteral("mnt"));
    const QString prepared = dir.filePath(QStringLiteral("prepared"));
    QVERIFY(QDir().mkpath(mnt));
    QVERIFY(WriteFile(prepared + QStringLiteral("/app/app.pro"), "RESOURCES = app.qrc\n"));
    QVERIFY(WriteFile(prepared + QStringLiteral("/app/app.qrc"),
        "<RCC><qresource prefix=\"/\"><file>main.qml</file></qresource></RCC>\n"));
    QVERIFY(WriteFile(prepared + QStringLiteral("/app/main.qml"), "import QtQuick 2.0\nItem {}\n"));
    // Larger than the room left, but written from the real disk.
    const QString big = dir.filePath(QStringLiteral("big"));
    QVERIFY(WriteFile(big + QStringLiteral("/big.txt"), QByteArray(64 * 1024, 'x')));
    QVERIFY(WriteFile(prepared + QStringLiteral("/big/big.qrc"),
        QStringLiteral("<RCC><qresource prefix=\"/\"><file "
                       "alias=\"big.txt\">%1/big.txt</file></qresource></RCC>\n")
            .arg(big)
            .toUtf8()));
    for (QString& argument : arguments)
        argument.replace(QLatin1String("MNT"), mnt);
    named.replace(QLatin1String("MNT"), mnt);

    QProcess process;
    process.start(unshare,
        QStringList { QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
            QString::fromLatin1(script).arg(diskKiB), mnt, prepared,
            dir.filePath(QStringLiteral("before")), dir.filePath(QStringLiteral("after")),
            QString::number(free), QStringLiteral(TESSARY_TOOL) }
            + arguments);
    QVERIFY(process.waitForFinished(120000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // Without the right to mount, as in a container that drops it, there is no full disk to test.
    if (process.exitCode() == 97 || err.contains(QLatin1String("unshare: "))) {
        if (ci)
            QFAIL(qPrintable(QStringLiteral("cannot mount a tmpfs here: %1").arg(err)));
        QSKIP("not allowed to mount a tmpfs in a mount namespace of its own");
    }

    QCOMPARE(process.exitCode(), 2);
    // The file is named as each writer names it: whole, or relative to the working folder.
    const QFileInfo file(named);
    QVERIFY2(err.contains(QStringLiteral("cannot write "))
            && err.contains(QStringLiteral("%1/%2': ").arg(file.dir().dirName(), file.fileName())),
        qPrintable(err));
    QVERIFY2(!err.contains(QLatin1String("tessary: wrote ")), qPrintable(err));
    // Every file there after the run was there before it, with its size: nothing empty or short.
    const QStringList before = Lines(dir.filePath(QStringLiteral("before")));
    QVERIFY(!before.isEmpty());
    for (const QString& line : Lines(dir.filePath(QStringLiteral("after")))) {
        const QString file = line.section(QLatin1Char(' '), 1);
        QVERIFY2(before.contains(file), qPrintable(QStringLiteral("left behind: ") + line));
    }
    if (arguments.contains(QLatin1String("--extract")))
        QVERIFY2(err.contains(QLatin1String(" not written\n")), qPrintable(err));
}

void WritesTest::pipeIsWrittenNotReplaced()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pipe = dir.filePath(QStringLiteral("report"));
    QProcess make;
    make.start(QStringLiteral("mkfifo"), { pipe });
    QVERIFY(make.waitForFinished(10000));
    QCOMPARE(make.exitCode(), 0);
    QProcess reader;
    reader.start(QStringLiteral("cat"), { pipe });
    QVERIFY(reader.waitForStarted());
    const Result run = RunTessary({ QStringLiteral("--format"), QStringLiteral("json"),
        QStringLiteral("-o"), pipe, QStringLiteral("qrc:/qml/main.qml") });
    if (!reader.waitForFinished(10000))
        reader.kill();
    QCOMPARE(run.status, 0);
    // Renaming a file over the pipe would have left the reader waiting, and the name a file.
    QVERIFY(!QFileInfo(pipe).isFile());
    QVERIFY2(reader.readAllStandardOutput().contains("\"roots\""), qPrintable(run.err));
}

QTEST_GUILESS_MAIN(WritesTest)
#include "tst_writes.moc"
