/*
 * Holds JsonWriter, and the tool's documents made with it, to the exact bytes that QJsonDocument
 * gives for the same content. Most tests take a value from a data row, write it once through the
 * writer and once through Qt's tree, and compare the two in the indented and the compact layout.
 * Stream replays a Qt value as writer calls, while DocumentOf and FormatOf give the Qt side of the
 * comparison. The last test runs the tool itself and checks its output by parsing it and writing
 * it again with Qt. Its rows share one temporary folder, which the test object owns.
 */
#include "model/findings.h"
#include "output/jsonwriter.h"
#include "output/writers_p.h"
#include "toolrun.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "util/compat.h"
#include "util/text.h"

using Orvanta::Tessary::Tool::Finding;
using Orvanta::Tessary::Tool::FindingNote;
using Orvanta::Tessary::Tool::FindingsJson;
using Orvanta::Tessary::Tool::JsonMembers;
using Orvanta::Tessary::Tool::JsonWriter;
using Orvanta::Tessary::Tool::WriteFindingsJson;
using Orvanta::Tessary::Tool::WriteObject;

namespace {

// Every value through the writer's own calls, numbers as the integers that the reports hold.
void Stream(JsonWriter& writer, const QJsonValue& value)
{
    // Each container is opened, filled by recursion and closed, so the writer's nesting follows
    // the depth of the recursion. Keys go out in the order in which QJsonObject iterates, so this
    // path does not test sorting; membersComeInQtsKeyOrder does.
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        writer.BeginObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            writer.Key(it.key());
            Stream(writer, it.value());
        }
        writer.EndObject();
    } else if (value.isArray()) {
        writer.BeginArray();
        for (const QJsonValue& element : value.toArray())
            Stream(writer, element);
        writer.EndArray();
    } else if (value.isString()) {
        writer.String(value.toString());
    } else if (value.isBool()) {
        writer.Bool(value.toBool());
    } else {
        // Going through a variant keeps integers beyond the range of int, such as 5000000000. Null
        // and fractions also land in this branch and would lose their value, so rows that hold
        // them must use JsonWriter::Value instead.
        writer.Integer(value.toVariant().toLongLong());
    }
}

// Building from single UTF-16 units lets a string hold half of a surrogate pair, which a portable
// literal cannot express.
QString FromUnits(std::initializer_list<char16_t> units)
{
    QString text;
    for (const char16_t unit : units)
        text += QChar(unit);
    return text;
}

// Strings that each need something of the escaping: every control character, the two that JSON
// requires escaped, text beyond ASCII up to a pair of surrogates, and surrogates left unpaired.
QStringList AwkwardStrings()
{
    QString controls;
    for (char16_t c = 0; c < 0x20; ++c)
        controls += QChar(c);
    // Positions matter to the callers: the report-like row takes element 5, the two whole
    // surrogate pairs, and the findings take the last one. That last string is 3000 characters of
    // three UTF-8 bytes each, so 9000 bytes in one value.
    return { QString(), controls, QStringLiteral("\"quoted\" and \\back\\slashed\\"),
        QStringLiteral("/ < > & ' \x7f"),
        FromUnits({ 0x80, 0x9f, 0xa0, 0xe9, 0xff, 0x100, 0x2028, 0x2029, 0xfeff, 0xfffd, 0xfffe,
            0xffff }),
        FromUnits({ 0xd83d, 0xde00, u' ', 0xdbff, 0xdfff }), FromUnits({ 0xd800 }),
        FromUnits({ u'a', 0xdc00, u'b' }), FromUnits({ 0xdc00, 0xd800 }),
        FromUnits({ 0xd800, 0xd800, 0xde00 }), FromUnits({ 0xe9, 0xd83d }),
        QStringLiteral("plain ascii/path.qml"), QString(3000, QChar(0x20ac)) };
}

// Each value is its key's index in the list, so a value written under the wrong key shows up in
// the comparison. If a key came twice, the later index would replace the earlier one.
QJsonObject KeyedBy(const QStringList& keys)
{
    QJsonObject object;
    for (int i = 0; i < keys.size(); ++i)
        object.insert(keys.at(i), i);
    return object;
}

// No stream is given to this writer, so the whole document is taken from bytes() at the end.
QByteArray Written(const QJsonValue& value, JsonWriter::Layout layout)
{
    JsonWriter writer(layout);
    Stream(writer, value);
    return writer.bytes();
}

QJsonDocument::JsonFormat FormatOf(JsonWriter::Layout layout)
{
    return layout == JsonWriter::Layout::Indented ? QJsonDocument::Indented
                                                  : QJsonDocument::Compact;
}

// The value must be an array or an object. For anything else toObject() gives an empty object, and
// the comparison would be against `{}`.
QJsonDocument DocumentOf(const QJsonValue& value)
{
    return value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
}

const QString mainQml = QStringLiteral("qrc:/main.qml");

} // namespace

// A test column stores its values by metatype, which the QVector<Finding> column relies on.
Q_DECLARE_METATYPE(JsonWriter::Layout)
Q_DECLARE_METATYPE(QVector<Finding>)

class JsonWriterTest : public QObject {
    Q_OBJECT

private slots:
    void writesAsQtDoes_data();
    void writesAsQtDoes();
    void writesAnyValueAsQtDoes_data();
    void writesAnyValueAsQtDoes();
    void streamsInPiecesWithoutCuttingCharacters();
    void membersComeInQtsKeyOrder();
    void findingsAreWrittenAsTheirValues_data();
    void findingsAreWrittenAsTheirValues();
    void toolWritesItsDocumentsAsQtDoes_data();
    void toolWritesItsDocumentsAsQtDoes();

private:
    // The last row of toolWritesItsDocumentsAsQtDoes holds only the path of this folder. As a
    // member it outlives the data function, so the files are still there when the test body runs
    // the tool.
    QTemporaryDir awkward;
};

void JsonWriterTest::writesAsQtDoes_data()
{
    QTest::addColumn<QJsonValue>("value");
    const QStringList strings = AwkwardStrings();
    QJsonObject byString;
    // The zero-padded numbers, s00 to s12, make the sorted key order the same as the order of the
    // list.
    for (int i = 0; i < strings.size(); ++i)
        byString.insert(QStringLiteral("s%1").arg(i, 2, 10, QLatin1Char('0')), strings.at(i));
    QTest::newRow("strings") << QJsonValue(byString);
    QTest::newRow("strings as keys") << QJsonValue(KeyedBy(strings));
    QTest::newRow("empty object") << QJsonValue(QJsonObject());
    QTest::newRow("empty array") << QJsonValue(QJsonArray());
    QTest::newRow("empty containers nested") << QJsonValue(
        QJsonObject { { QStringLiteral("a"), QJsonArray() }, { QStringLiteral("o"), QJsonObject() },
            { QStringLiteral("n"),
                QJsonArray { QJsonArray(), QJsonObject(), QJsonArray { QJsonArray() } } } });
    // The steps are the ends of the 32-bit range, 2^32, 2^52 and 2^53, the last being the limit up
    // to which a double holds every integer exactly. The smallest int is spelled as a subtraction
    // because 2147483648 does not fit an int literal.
    QTest::newRow("integers") << QJsonValue(QJsonArray { 0, 1, -1, 42, 2147483647, -2147483647 - 1,
        qint64(4294967296), qint64(1) << 52, qint64(9007199254740992), -qint64(9007199254740992) });
    QTest::newRow("booleans") << QJsonValue(QJsonArray { true, false });
    // Wraps the value 40 times, by turns in an object and in an array: first {"x":["bottom"]},
    // then [{"x":["bottom"]},1], and so on. Indentation thus has to grow and shrink through both
    // kinds of container.
    QJsonValue deep = QJsonArray { QStringLiteral("bottom") };
    for (int i = 0; i < 40; ++i)
        deep = i % 2 ? QJsonValue(QJsonArray { deep, i })
                     : QJsonValue(QJsonObject { { QStringLiteral("x"), deep } });
    QTest::newRow("deep") << QJsonValue(QJsonObject { { QStringLiteral("deep"), deep } });
    QTest::newRow("report-like") << QJsonValue(
        QJsonObject { { QStringLiteral("resources"),
                          QJsonArray { QJsonObject { { QStringLiteral("path"), strings.at(5) },
                              { QStringLiteral("references"), QJsonArray() },
                              { QStringLiteral("searched"), true },
                              { QStringLiteral("size"), qint64(5000000000) } } } },
            { QStringLiteral("summary"), QJsonObject { { QStringLiteral("roots"), 1 } } } });
}

// The same values, built into Qt's own tree and written by QJsonDocument, give the same bytes in
// both layouts, and read back as those values.
void JsonWriterTest::writesAsQtDoes()
{
    QFETCH(QJsonValue, value);
    for (const JsonWriter::Layout layout :
        { JsonWriter::Layout::Indented, JsonWriter::Layout::Compact }) {
        const QByteArray written = Written(value, layout);
        // Comparing bytes covers escapes, spacing and line ends too, which a comparison of parsed
        // values would let through.
        QCOMPARE(written, DocumentOf(value).toJson(FormatOf(layout)));
        QJsonParseError error;
        const QJsonDocument read = QJsonDocument::fromJson(written, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        // Qt reads keys beyond the first plane into another order than it keeps when inserting.
        QCOMPARE(read.toVariant(), DocumentOf(value).toVariant());
    }
}

void JsonWriterTest::writesAnyValueAsQtDoes_data()
{
    // Fractions and null cannot pass through Stream, which ends in Integer, so these rows go to
    // Value.
    QTest::addColumn<QJsonValue>("value");
    QTest::newRow("numbers that are no integers")
        << QJsonValue(QJsonArray { 0.5, -1.25, 1e-7, 3.0e20, 1.0 / 3, 123456.789 });
    QTest::newRow("null") << QJsonValue(QJsonObject { { QStringLiteral("n"), QJsonValue() } });
    QTest::newRow("strings") << QJsonValue(QJsonArray::fromStringList(AwkwardStrings()));
    QTest::newRow("mixed") << QJsonValue(
        QJsonObject { { QStringLiteral("a"), QJsonArray { 1, true, QStringLiteral("x") } },
            { QStringLiteral("b"), QJsonObject { { QStringLiteral("c"), QJsonObject() } } } });
}

// A value already built, such as a comparison, is written whole as Qt would write it.
void JsonWriterTest::writesAnyValueAsQtDoes()
{
    QFETCH(QJsonValue, value);
    for (const JsonWriter::Layout layout :
        { JsonWriter::Layout::Indented, JsonWriter::Layout::Compact }) {
        JsonWriter writer(layout);
        // The surrounding array puts the value one level down, so Value has to indent from the
        // writer's current depth and not from zero.
        writer.BeginArray();
        writer.Value(value);
        writer.EndArray();
        QCOMPARE(writer.bytes(), QJsonDocument(QJsonArray { value }).toJson(FormatOf(layout)));
    }
}

// Strings of two-, three- and four-byte characters, which end on every byte boundary, so that
// some piece handed on to the stream ends next to a character cut in two if the writer cuts it.
void JsonWriterTest::streamsInPiecesWithoutCuttingCharacters()
{
    QJsonArray strings;
    // The sample has five UTF-16 units: characters of two and three bytes, a surrogate pair of
    // four, and "a". Taking i % 6 units gives lengths from 0 to 5, and a length of 3 splits the
    // pair, so lone surrogates pass through the stream as well.
    const QString sample = FromUnits({ 0xe9, 0x20ac, 0xd83d, 0xde00, u'a' });
    for (int i = 0; i < 60000; ++i)
        strings.append(sample.left(i % 6));
    const QJsonValue value = QJsonObject { { QStringLiteral("strings"), strings } };
    QByteArray streamed;
    {
        // The inner scope ends the text stream before the bytes are examined. QTextStream buffers
        // its output, and its destructor flushes what is left into the buffer, which is declared
        // first and so still exists then.
        QBuffer buffer(&streamed);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QTextStream out(&buffer);
        Orvanta::Tessary::Tool::WriteUtf8(out);
        JsonWriter writer(out, JsonWriter::Layout::Indented);
        Stream(writer, value);
        // The document is larger than 512 KiB, as checked below, yet the writer holds less than
        // 128 KiB here. Most of the text must therefore have gone to the stream already; Finish()
        // hands on the rest and leaves nothing held.
        QVERIFY(writer.bytes().size() < 128 * 1024);
        writer.Finish();
        QVERIFY(writer.bytes().isEmpty());
    }
    QVERIFY(streamed.size() > 512 * 1024);
    QCOMPARE(streamed, DocumentOf(value).toJson(QJsonDocument::Indented));
}

// The members of an object go in the order that QJsonObject keeps its keys, whatever order they
// were given in.
void JsonWriterTest::membersComeInQtsKeyOrder()
{
    // The extra keys probe the order closely: "Z", "_" and "a" differ from a case-blind order, and
    // "qrc:/a" is the start of the other paths, where "-" sorts before "/".
    QStringList keys = AwkwardStrings()
        + QStringList { QStringLiteral("Z"), QStringLiteral("a"), QStringLiteral("_"),
              QStringLiteral("unloadedSizes"), QStringLiteral("possiblyUsed"),
              QStringLiteral("compare"), QStringLiteral("computed"), QStringLiteral("qrc:/a/b"),
              QStringLiteral("qrc:/a-b"), QStringLiteral("qrc:/a/"), QStringLiteral("qrc:/a") };
    std::reverse(keys.begin(), keys.end());
    JsonMembers members;
    // The index is captured by value because the function runs only in WriteObject, after the loop
    // has ended. It runs once for each layout, so a member's function must give the same output
    // when called again.
    for (int i = 0; i < keys.size(); ++i)
        members.insert(keys.at(i), [i](JsonWriter& writer) { writer.Integer(i); });
    for (const JsonWriter::Layout layout :
        { JsonWriter::Layout::Indented, JsonWriter::Layout::Compact }) {
        JsonWriter writer(layout);
        WriteObject(writer, members);
        QCOMPARE(writer.bytes(), QJsonDocument(KeyedBy(keys)).toJson(FormatOf(layout)));
    }
}

void JsonWriterTest::findingsAreWrittenAsTheirValues_data()
{
    QTest::addColumn<QVector<Finding>>("findings");
    // Line and column 0 mean that the finding has no line. The later findings are copies with more
    // filled in: placed adds a position, a file and related places, and noted adds notes and
    // details to those.
    const Finding bare { QStringLiteral("missing"), QStringLiteral("error"),
        QStringLiteral("missing 'qrc:/a.png'"), QStringLiteral("main.qml"), 0, 0,
        QStringLiteral("f1"), {} };
    Finding placed = bare;
    placed.line = 3;
    placed.column = 7;
    placed.file = QStringLiteral("/abs/main.qml");
    placed.related = QStringList { QStringLiteral("a.qrc:2:5"), QStringLiteral("b.qrc:9:1") };
    Finding noted = placed;
    noted.notes = { { QStringLiteral("main.qml"), 3, 7, QStringLiteral("did you mean 'A.png'?") },
        { QStringLiteral("b.qrc"), 0, 0, QStringLiteral("given here too") } };
    noted.details = QStringList { QStringLiteral("4 KiB a.png"), AwkwardStrings().constLast() };
    Finding empty;
    QTest::newRow("none") << QVector<Finding>();
    QTest::newRow("no line, nothing beside") << QVector<Finding> { bare };
    QTest::newRow("a place, a file and related places") << QVector<Finding> { placed };
    // The bare finding stands between two full ones, so notes or details carried over from one
    // finding to the next would show.
    QTest::newRow("notes with and without lines, and details")
        << QVector<Finding> { noted, bare, noted };
    QTest::newRow("every text empty") << QVector<Finding> { empty };
}

void JsonWriterTest::findingsAreWrittenAsTheirValues()
{
    QFETCH(QVector<Finding>, findings);
    for (const JsonWriter::Layout layout :
        { JsonWriter::Layout::Indented, JsonWriter::Layout::Compact }) {
        // The same findings take two ways: WriteFindingsJson writes them straight out, while
        // FindingsJson builds a Qt tree. A member added to one has to be added to the other, or
        // the bytes differ.
        JsonWriter writer(layout);
        WriteFindingsJson(writer, findings);
        QCOMPARE(writer.bytes(), QJsonDocument(FindingsJson(findings)).toJson(FormatOf(layout)));
    }
}

void JsonWriterTest::toolWritesItsDocumentsAsQtDoes_data()
{
    QTest::addColumn<QStringList>("arguments");
    // QStringLiteral accepts only a literal, so the path macros used here must expand to quoted
    // strings.
    const QString rcc = QStringLiteral(QMLAPP_RCC);
    const QString orphans = QStringLiteral("--orphans");
    QTest::newRow("QML-aware gather") << QStringList { QStringLiteral("--rcc"), rcc, mainQml };
    QTest::newRow("QML-aware gather, orphans, a root that is not there")
        << QStringList { QStringLiteral("--rcc"), rcc, orphans, mainQml,
               QStringLiteral("qrc:/absent.qml") };
    QTest::newRow("QML-aware gather from a .qrc, with disk files")
        << QStringList { QStringLiteral("--qrc"), QStringLiteral(QMLAPP_QRC), orphans, mainQml };
    QTest::newRow("QML-aware gather, compressed bundle") << QStringList { QStringLiteral("--rcc"),
        QStringLiteral(BUNDLE_ZLIB_RCC), orphans, mainQml };
    QTest::newRow("quoted qrc:/ URLs") << QStringList { QStringLiteral("--rcc"), rcc,
        QStringLiteral("--qrc-urls-only"), orphans, mainQml };
    QTest::newRow("quoted qrc:/ URLs, compressed bundle") << QStringList { QStringLiteral("--rcc"),
        QStringLiteral(BUNDLE_ZLIB_RCC), QStringLiteral("--qrc-urls-only"), mainQml };

    // References whose text needs escapes of every kind.
    QVERIFY(awkward.isValid());
    QFile main(awkward.filePath(QStringLiteral("main.qml")));
    QVERIFY(main.open(QIODevice::WriteOnly));
    // Two levels of escapes apply, C++ first and then QML. The Loader's source ends up as naïve
    // "quoted" back\slash.qml, and the first Image's name holds a tab, a character beyond the
    // first plane and the control character U+0001.
    main.write("Item {\n    Loader { source: \"na\xc3\xafve \\\"quoted\\\" back\\\\slash.qml\" }\n"
               "    Image { source: \"tab\\there \xf0\x9f\x98\x80 \\u0001.png\" }\n"
               "    Image { source: \"frames/\" + n + \".png\" }\n}\n");
    main.close();
    QVERIFY(QDir(awkward.path()).mkpath(QStringLiteral("frames")));
    // The last Image joins its name at run time from "frames/", n and ".png"; this file has a name
    // of that shape, with letters beyond ASCII.
    QFile frame(awkward.filePath(QStringLiteral("frames/\xc3\xa9t\xc3\xa9.png")));
    QVERIFY(frame.open(QIODevice::WriteOnly) && frame.write("png") == 3);
    frame.close();
    QTest::newRow("names that need escapes")
        << QStringList { QStringLiteral("--dir"), awkward.path(), orphans, mainQml };
}

// The json format, and the page's data, are each what QJsonDocument makes of the document they
// hold: in Qt's layout, with every object's keys in Qt's order.
void JsonWriterTest::toolWritesItsDocumentsAsQtDoes()
{
    QFETCH(QStringList, arguments);
    const Result json = RunTessary(
        arguments + QStringList { QStringLiteral("--format"), QStringLiteral("json") });
    // Status 1 is accepted beside 0, since the rows check the form of the output and one of them
    // names a root that does not exist. Any other status fails and prints the tool's error text.
    QVERIFY2(json.status == 0 || json.status == 1, qPrintable(json.err));
    const QByteArray written = json.out.toUtf8();
    // Text that does not parse gives a null document, whose toJson() is empty, so broken output
    // that is not empty fails here too.
    QCOMPARE(written, QJsonDocument::fromJson(written).toJson(QJsonDocument::Indented));

    const Result html = RunTessary(
        arguments + QStringList { QStringLiteral("--format"), QStringLiteral("html") });
    QCOMPARE(html.status, json.status);
    const QRegularExpression dataElement(
        QStringLiteral("<script type=\"application/json\" id=\"tessary-data\">([^<]*)</script>"));
    const QRegularExpressionMatch data = dataElement.match(html.out);
    QVERIFY(data.hasMatch());
    const QByteArray embedded
        = data.captured(1).replace(QStringLiteral("\\u003c"), QStringLiteral("<")).toUtf8();
    QCOMPARE(embedded, QJsonDocument::fromJson(embedded).toJson(QJsonDocument::Compact));
}

QTEST_GUILESS_MAIN(JsonWriterTest)
#include "tst_jsonwriter.moc"
