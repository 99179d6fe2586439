#include "bundle.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QResource>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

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

[[noreturn]] void Fail(const QString& message)
{
    std::fprintf(stderr, "bench: %s\n", qPrintable(message));
    std::exit(2);
}

} // namespace

GeneratedBundle::GeneratedBundle(const QString& name, int count, bool compressed)
{
    QRandomGenerator random { quint32(count) };
    QFile qrc(dir.filePath(QStringLiteral("bundle.qrc")));
    if (!dir.isValid() || !qrc.open(QIODevice::WriteOnly))
        Fail(QStringLiteral("cannot write the bundle's files"));
    QTextStream index(&qrc);
    index << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/" << name << "\">\n";
    for (int i = 0; i < count; ++i) {
        const QString file = QStringLiteral("f%1.qml").arg(i);
        QFile resource(dir.filePath(file));
        const QByteArray text = ResourceText(name, i, count, random);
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
    arguments.prepend(compressed ? QStringLiteral("--compress-algo=zlib")
                                 : QStringLiteral("--no-compress"));
    QProcess rcc;
    rcc.start(QStringLiteral(TESSARY_RCC_PATH), arguments);
    if (!rcc.waitForFinished(-1) || rcc.exitCode() != 0)
        Fail(QStringLiteral("rcc failed: %1")
                 .arg(QString::fromLocal8Bit(rcc.readAllStandardError())));
    root = QStringLiteral("qrc:/%1/f0.qml").arg(name);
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
