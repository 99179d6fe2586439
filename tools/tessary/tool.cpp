#include "tool.h"

#include "bundles.h"
#include "extractor.h"
#include "graph.h"
#include "report.h"

#include <tessary/factory.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QRegExp>
#include <QSet>

namespace Orvanta::Tessary::Tool {

namespace {

// Diagnostics are for people: past this many, the rest are only counted.
constexpr int maxDiagnostics = 200;

QString AsUrl(const QString& resourceFile)
{
    return QStringLiteral("qrc:") + resourceFile.mid(1);
}

ScanFilter MakeScanFilter(const QStringList& globs)
{
    if (globs.isEmpty())
        return ScanFilter();
    QVector<QRegExp> wildcards;
    for (const QString& glob : globs)
        wildcards.append(QRegExp(glob, Qt::CaseSensitive, QRegExp::WildcardUnix));
    return [wildcards](const QString& path) mutable {
        return std::any_of(wildcards.begin(), wildcards.end(),
            [&](QRegExp& wildcard) { return wildcard.exactMatch(path); });
    };
}

QString Plural(int count, const char* singular, const char* plural)
{
    return QString::number(count) + QLatin1Char(' ')
        + QLatin1String(count == 1 ? singular : plural);
}

// A registered resource that differs from the missing one only in letter case, written the way
// the reference was written.
QString CaseHint(const QString& reference, const QHash<QString, QString>& filesByLowerCase)
{
    const QString fileName = FileNameOf(reference);
    const QString actual = filesByLowerCase.value(fileName.toLower());
    if (actual.isEmpty() || actual == fileName)
        return QString();
    return reference.startsWith(QLatin1String("qrc:/"))
            && reference.count(QLatin1String("qrc:/")) == 1
        ? AsUrl(actual)
        : actual;
}

} // namespace

Tool::Tool(QTextStream& out, QTextStream& err)
    : out(out)
    , err(err)
{
}

int Tool::Run(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Gathers Qt resources with everything their quoted \"qrc:/\" references reach, and shows, "
        "checks or extracts the result."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption rcc(QStringLiteral("rcc"),
        QStringLiteral("Register a bundle made by 'rcc -binary', optionally under a map root."),
        QStringLiteral("FILE[=MAPROOT]"));
    const QCommandLineOption qrc(QStringLiteral("qrc"),
        QStringLiteral("Compile a .qrc file with rcc and register the result."),
        QStringLiteral("FILE"));
    const QCommandLineOption rccTool(QStringLiteral("rcc-tool"),
        QStringLiteral("The rcc that --qrc runs (default: TESSARY_RCC, or the rcc of the Qt that "
                       "tessary was built with)."),
        QStringLiteral("PATH"));
    const QCommandLineOption pattern(QStringLiteral("pattern"),
        QStringLiteral(
            "Find references with this QRegExp instead of the quoted \"qrc:/\" patterns; "
            "its first group is the reference."),
        QStringLiteral("REGEXP"));
    const QCommandLineOption scan(QStringLiteral("scan"),
        QStringLiteral("Search only the resources whose path matches this wildcard; the others are "
                       "still loaded."),
        QStringLiteral("GLOB"));
    const QCommandLineOption format(QStringLiteral("format"),
        QStringLiteral("Output format: tree, list, json or dot."), QStringLiteral("FORMAT"),
        QStringLiteral("tree"));
    const QCommandLineOption check(QStringLiteral("check"),
        QStringLiteral("Exit with status 1 when any reference is missing."));
    const QCommandLineOption orphans(QStringLiteral("orphans"),
        QStringLiteral("Also list the resources of the bundles that no root reaches."));
    const QCommandLineOption extract(QStringLiteral("extract"),
        QStringLiteral("Write every gathered resource into DIR under its resource path."),
        QStringLiteral("DIR"));
    const QCommandLineOption force(
        QStringLiteral("force"), QStringLiteral("With --extract, overwrite existing files."));
    parser.addOptions({ rcc, qrc, rccTool, pattern, scan, format, check, orphans, extract, force });
    parser.addPositionalArgument(QStringLiteral("ROOT"),
        QStringLiteral("A resource to gather: a qrc:/ URL, a :/ path or a file path."),
        QStringLiteral("ROOT..."));

    if (!parser.parse(arguments)) {
        err << "tessary: " << parser.errorText() << "\n";
        return BadUsage;
    }
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        out << parser.helpText();
        return Success;
    }
    if (parser.isSet(version)) {
        out << "tessary " << QCoreApplication::applicationVersion() << '\n';
        return Success;
    }
    const QString formatName = parser.value(format);
    if (!QStringList { QStringLiteral("tree"), QStringLiteral("list"), QStringLiteral("json"),
            QStringLiteral("dot") }
             .contains(formatName)) {
        err << "tessary: unknown format '" << formatName << "'; use tree, list, json or dot\n";
        return BadUsage;
    }
    const QStringList roots = parser.positionalArguments();
    if (roots.isEmpty()) {
        err << "tessary: no ROOT given; try 'tessary --help'\n";
        return BadUsage;
    }
    const QStringList patterns = parser.values(pattern);
    for (const QString& expression : patterns) {
        if (!QRegExp(expression).isValid()) {
            err << "tessary: invalid pattern '" << expression << "'\n";
            return BadUsage;
        }
    }

    Bundles bundles;
    bundles.SetRccTool(parser.isSet(rccTool) ? parser.value(rccTool)
                                             : QString::fromLocal8Bit(qgetenv("TESSARY_RCC")));
    QString error;
    for (const QString& file : parser.values(rcc)) {
        if (!bundles.AddRcc(file, error)) {
            err << "tessary: " << error << '\n';
            return BadUsage;
        }
    }
    for (const QString& file : parser.values(qrc)) {
        if (!bundles.AddQrc(file, error)) {
            err << "tessary: " << error << '\n';
            return BadUsage;
        }
    }
    bundles.AddBuiltInUnlessUserBundles();

    QElapsedTimer timer;
    timer.start();
    const Factory factory;
    const auto storage = factory.CreateStorage();
    const auto finder
        = patterns.isEmpty() ? factory.CreateFinder() : factory.CreateFinder(patterns);
    const ScanFilter scanFilter = MakeScanFilter(parser.values(scan));
    const auto loader = factory.CreateRecurisveLoader(finder, scanFilter);
    QVector<bool> rootLoaded;
    for (const QString& root : roots)
        rootLoaded.append(loader->Load(root, *storage));
    const Graph graph
        = BuildGraph(roots, rootLoaded, *storage, *finder, scanFilter, maxDiagnostics);

    const QStringList bundleFiles = bundles.Files();
    QHash<QString, QString> filesByLowerCase;
    for (const QString& file : bundleFiles)
        filesByLowerCase.insert(file.toLower(), file);
    for (int i = 0; i < roots.size(); ++i) {
        if (!rootLoaded.at(i))
            err << "tessary: cannot load root '" << roots.at(i) << "'\n";
    }
    for (const Diagnostic& diagnostic : graph.diagnostics) {
        err << diagnostic.from << ':' << diagnostic.line << ':' << diagnostic.column
            << ": missing resource '" << diagnostic.reference << '\'';
        const QString hint = CaseHint(diagnostic.reference, filesByLowerCase);
        if (!hint.isEmpty())
            err << "; did you mean '" << hint << "'?";
        err << '\n';
    }
    if (graph.unlocatedMissing > 0)
        err << "tessary: " << graph.unlocatedMissing << " more missing references not shown\n";

    QStringList unused;
    if (parser.isSet(orphans)) {
        QSet<QString> reached;
        for (const Resource& resource : graph.resources)
            reached.insert(FileNameOf(resource.path));
        for (const QString& file : bundleFiles) {
            if (!reached.contains(file))
                unused.append(AsUrl(file));
        }
    }

    const bool withOrphans = parser.isSet(orphans);
    if (formatName == QLatin1String("tree")) {
        WriteTree(graph, unused, withOrphans, out);
    } else if (formatName == QLatin1String("list")) {
        WriteList(graph, out);
        for (const QString& orphan : std::as_const(unused))
            err << "tessary: unused resource '" << orphan << "'\n";
    } else if (formatName == QLatin1String("json")) {
        WriteJson(graph, unused, withOrphans, timer.elapsed(), out);
    } else {
        WriteDot(graph, unused, withOrphans, out);
    }
    out.flush();

    bool extracted = true;
    if (parser.isSet(extract)) {
        Extractor extractor(parser.value(extract), parser.isSet(force), err);
        extracted = extractor.ExtractAll(*storage);
        err << "tessary: extracted " << Plural(extractor.written, "file", "files") << " ("
            << HumanSize(extractor.bytes) << ") into " << parser.value(extract) << ", kept "
            << extractor.kept << " existing, refused " << extractor.refused << '\n';
    }

    const int missingRoots = int(std::count(rootLoaded.cbegin(), rootLoaded.cend(), false));
    err << "tessary: " << Plural(roots.size(), "root", "roots") << ", "
        << Plural(graph.resources.size(), "resource", "resources") << ", " << HumanSize(graph.bytes)
        << ", " << graph.missing.size() << " missing, " << timer.elapsed() << " ms\n";
    err.flush();

    if (missingRoots > 0 || !extracted || (parser.isSet(check) && !graph.missing.isEmpty()))
        return Problems;
    return Success;
}

} // namespace Orvanta::Tessary::Tool
