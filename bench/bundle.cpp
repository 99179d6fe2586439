#include "bundle.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QResource>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

constexpr int resourceSize = 4096;

QByteArray ResourceText(const QString& name, int index, int count, QRandomGenerator& random)
{
    const auto url
        = [&](int target) { return QStringLiteral("qrc:/%1/f%2.qml").arg(name).arg(target); };
    QString text;
    QTextStream out(&text);
    out << "import QtQuick 2.15\nimport \"qrc:/" << name << "/components\" as C\n\n";
    out << "// resource " << index << " of " << count << "\nItem {\n    id: item" << index << '\n';
    if (2 * index + 1 < count)
        out << "    property url left: \"" << url(2 * index + 1) << "\"\n";
    if (2 * index + 2 < count)
        out << "    property url right: '" << url(2 * index + 2) << "'\n";
    out << "    property url any: \"" << url(int(random.bounded(count))) << "\"\n";
    out << "    property url gone: 'qrc:/" << name << "/missing/m" << index << ".png'\n";
    int row = 0;
    while ((out.flush(), text.size()) < resourceSize - 220) {
        out << "    Text { id: label" << row << "; text: qsTr(\"Row " << row
            << " of the list\"); color: '" << (row % 2 ? "steelblue" : "darkgray")
            << "'; font.family: \"Sans\" }\n";
        ++row;
    }
    out << "    function describe() { return 'item ' + " << index << " }\n";
    out.flush();
    text.append(QString(resourceSize - 2 - text.size(), QLatin1Char(' ')));
    text.append(QStringLiteral("}\n"));
    return text.toUtf8();
}

// The realistic bundle's resources, by kind: what each is and what it may refer to.
enum class Content { Qml, Script, Json, Image };

Content ContentOf(int index, QRandomGenerator& random)
{
    if (index == 0)
        return Content::Qml;
    const int roll = int(random.bounded(100));
    return roll < 50 ? Content::Qml
        : roll < 70  ? Content::Script
        : roll < 78  ? Content::Json
                     : Content::Image;
}

QString SuffixOf(Content content)
{
    switch (content) {
    case Content::Qml:
        return QStringLiteral("qml");
    case Content::Script:
        return QStringLiteral("js");
    case Content::Json:
        return QStringLiteral("json");
    case Content::Image:
        break;
    }
    return QStringLiteral("png");
}

// A size between low and high, most of them near low: small files are the many.
int SizeBetween(int low, int high, QRandomGenerator& random)
{
    const double share = random.generateDouble();
    return low + int(double(high - low) * share * share * share);
}

QByteArray RealisticText(
    Content content, const QStringList& references, int size, QRandomGenerator& random)
{
    if (content == Content::Image) {
        QByteArray bytes("\x89PNG\r\n\x1a\n");
        while (bytes.size() < size) {
            const quint32 word = random.generate();
            bytes.append(reinterpret_cast<const char*>(&word), sizeof word);
        }
        return bytes;
    }
    QString text;
    QTextStream out(&text);
    int next = 0;
    const auto reference = [&](const char* indent) {
        if (next < references.size()) {
            out << indent << "property url r" << next << ": \"" << references.at(next) << "\"\n";
            ++next;
        }
    };
    if (content == Content::Json) {
        out << "{\n";
        for (int row = 0; (out.flush(), text.size()) < size; ++row)
            out << "  \"key" << row << "\": \"value " << row << "\",\n";
        for (const QString& url : references)
            out << "  \"icon\": \"" << url << "\",\n";
        out << "  \"end\": true\n}\n";
    } else if (content == Content::Script) {
        out << ".pragma library\n";
        for (const QString& url : references)
            out << "var icon" << next++ << " = '" << url << "';\n";
        for (int row = 0; (out.flush(), text.size()) < size; ++row)
            out << "function label" << row << "(n) { return qsTr(\"Item %1\").arg(n) + ', ' + "
                << row << "; }\n";
    } else {
        out << "import QtQuick 2.15\nimport QtQuick.Controls 2.15\n\nItem {\n    id: root\n";
        for (int row = 0; (out.flush(), text.size()) < size; ++row) {
            out << "    Text { id: label" << row << "; text: qsTr(\"Row " << row
                << " of the list\"); color: '" << (row % 2 ? "steelblue" : "darkgray")
                << "'; font.family: \"Sans\" }\n";
            if (row % 3 == 0)
                reference("    ");
        }
        while (next < references.size())
            reference("    ");
        out << "}\n";
    }
    out.flush();
    return text.toUtf8();
}

[[noreturn]] void Fail(const QString& message)
{
    std::fprintf(stderr, "bench: %s\n", qPrintable(message));
    std::exit(2);
}

} // namespace

GeneratedBundle::GeneratedBundle(const QString& name, int count, bool compressed, Kind kind)
{
    QRandomGenerator random { quint32(count) };
    QFile qrc(dir.filePath(QStringLiteral("bundle.qrc")));
    if (!dir.isValid() || !qrc.open(QIODevice::WriteOnly))
        Fail(QStringLiteral("cannot write the bundle's files"));
    QTextStream index(&qrc);
    index << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/" << name << "\">\n";
    // The realistic bundle's tree: each text refers to the next resources that no text has named
    // yet, a few each, so that the first reaches them all.
    QVector<Content> contents;
    QVector<QStringList> references(count);
    if (kind == Kind::Realistic) {
        for (int i = 0; i < count; ++i)
            contents.append(ContentOf(i, random));
        const auto url = [&](int target) {
            return QStringLiteral("qrc:/%1/f%2.%3")
                .arg(name)
                .arg(target)
                .arg(SuffixOf(contents.at(target)));
        };
        int named = 1;
        for (int i = 0; i < count; ++i) {
            if (contents.at(i) == Content::Image)
                continue;
            for (int child = 0; child < 3 && named < count; ++child)
                references[i].append(url(named++));
            if (random.bounded(2) == 0)
                references[i].append(url(int(random.bounded(count))));
            // One in 20 of all resources, and only texts refer.
            if (random.bounded(100) < 6)
                references[i].append(QStringLiteral("qrc:/%1/missing/m%2.png").arg(name).arg(i));
        }
    }
    for (int i = 0; i < count; ++i) {
        const QString file = kind == Kind::Realistic
            ? QStringLiteral("f%1.%2").arg(i).arg(SuffixOf(contents.at(i)))
            : QStringLiteral("f%1.qml").arg(i);
        QFile resource(dir.filePath(file));
        QByteArray text;
        if (kind == Kind::Dense) {
            text = ResourceText(name, i, count, random);
        } else {
            const Content content = contents.at(i);
            const int size = content == Content::Qml ? SizeBetween(512, 24 * 1024, random)
                : content == Content::Image          ? SizeBetween(512, 64 * 1024, random)
                                                     : SizeBetween(256, 6 * 1024, random);
            text = RealisticText(content, references.at(i), size, random);
        }
        if (!resource.open(QIODevice::WriteOnly) || resource.write(text) != text.size())
            Fail(QStringLiteral("cannot write %1").arg(file));
        index << "  <file>" << file << "</file>\n";
        fileNames.append(QStringLiteral(":/%1/%2").arg(name, file));
        bytes += text.size();
    }
    index << "</qresource>\n</RCC>\n";
    index.flush();
    qrc.close();

    rccFile = dir.filePath(QStringLiteral("bundle.rcc"));
    QStringList arguments { QStringLiteral("-binary"), qrc.fileName(), QStringLiteral("-o"),
        rccFile };
    // Qt 6's rcc would choose zstd by itself; the figures are for zlib on both Qts.
    arguments.prepend(
        compressed ? QStringLiteral("--compress-algo=zlib") : QStringLiteral("--no-compress"));
    QProcess rcc;
    rcc.start(QStringLiteral(TESSARY_RCC_PATH), arguments);
    if (!rcc.waitForFinished(-1) || rcc.exitCode() != 0)
        Fail(QStringLiteral("rcc failed: %1")
                 .arg(QString::fromLocal8Bit(rcc.readAllStandardError())));
    root = QStringLiteral("qrc:/%1/f0.qml").arg(name);
    for (const QStringList& named : std::as_const(references))
        missing += int(std::count_if(named.begin(), named.end(),
            [](const QString& url) { return url.contains(QLatin1String("/missing/")); }));
}

GeneratedBundle::Registration::Registration(const GeneratedBundle& bundle)
    : bundle(bundle)
{
    if (!QResource::registerResource(bundle.rccFile))
        Fail(QStringLiteral("cannot register %1").arg(bundle.rccFile));
}

GeneratedBundle::Registration::~Registration()
{
    QResource::unregisterResource(bundle.rccFile);
}
