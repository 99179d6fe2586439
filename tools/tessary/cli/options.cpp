#include "cli/options.h"

#include "cli/modes.h"
#include "cli/settings.h"
#include "model/findings.h"
#include "output/writers.h"
#include "util/glob.h"
#include "util/text.h"

#include <QCommandLineParser>
#include <QRegExp>

#include <limits>
#include <utility>

namespace Orvanta::Tessary::Tool {

namespace {

bool ReadBytes(const QCommandLineParser& parser, const QCommandLineOption& option, qint64& bytes,
    QString& error)
{
    if (!parser.isSet(option) || ParseBytes(parser.value(option), bytes))
        return true;
    error = QStringLiteral("invalid --%1 '%2'; give a number of bytes, such as 512KiB")
                .arg(option.names().constFirst(), parser.value(option));
    return false;
}

// N[:GLOB] for each file budget, KIND:GLOB for each finding to leave out.
bool ReadChecks(const QCommandLineParser& parser, const QCommandLineOption& maxFileBytes,
    const QCommandLineOption& ignore, CheckSettings& checks, QString& error)
{
    for (const QString& value : parser.values(maxFileBytes)) {
        const qsizetype colon = value.indexOf(QLatin1Char(':'));
        FileBudget budget { 0, colon < 0 ? QString() : value.mid(colon + 1) };
        if (!ParseBytes(value.left(colon), budget.bytes) || !Wildcard(budget.glob).isValid()) {
            error = QStringLiteral("invalid --max-file-bytes '%1'; give N[:GLOB], such as "
                                   "100KiB:*.png")
                        .arg(value);
            return false;
        }
        checks.fileBudgets.append(budget);
    }
    for (const QString& value : parser.values(ignore)) {
        IgnoreRule rule;
        if (!ParseIgnoreRule(value, rule, error))
            return false;
        checks.ignores.append(rule);
    }
    return true;
}

// A single dash takes "-projct" as the short options p, r, o...: the word as it was written is
// what a slip is looked for in.
QString WrittenName(const QString& unknown, const QStringList& arguments)
{
    if (unknown.size() != 1)
        return unknown;
    for (const QString& argument : arguments) {
        if (argument.startsWith(QLatin1Char('-')) && !argument.startsWith(QLatin1String("--"))
            && argument.size() > 2 && argument.at(1) == unknown.at(0))
            return argument.mid(1).section(QLatin1Char('='), 0, 0);
    }
    return unknown;
}

// The long options nearest to @p name, within one slip for a short name and two for a longer one;
// a name cut short is one slip from the whole.
QStringList NearestOptions(const QString& name, const QList<QCommandLineOption>& options)
{
    const int limit = name.size() < 5 ? 1 : 2;
    int best = limit + 1;
    QStringList nearest;
    for (const QCommandLineOption& option : options) {
        for (const QString& known : option.names()) {
            if (known.size() < 2)
                continue;
            const int distance
                = name.size() >= 3 && known.startsWith(name) ? 1 : EditDistance(name, known, limit);
            if (distance > limit)
                continue;
            if (distance < best) {
                best = distance;
                nearest.clear();
            }
            if (distance == best && !nearest.contains(known))
                nearest.append(known);
        }
    }
    return nearest;
}

} // namespace

QString RefusedCommandLine(const QCommandLineParser& parser,
    const QList<QCommandLineOption>& options, const QStringList& arguments, const QString& help)
{
    const QString tryHelp = QStringLiteral("; try '%1'").arg(help);
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty()) {
        QString said = parser.errorText();
        if (said.endsWith(QLatin1Char('.')))
            said.chop(1);
        return said + tryHelp;
    }
    const QString name = WrittenName(unknown.constFirst(), arguments);
    const bool oneDash = name.size() == 1 || name != unknown.constFirst();
    QString said = QStringLiteral("unknown option '%1%2'")
                       .arg(oneDash ? QStringLiteral("-") : QStringLiteral("--"), name);
    QStringList nearest;
    for (const QString& known : NearestOptions(name, options))
        nearest.append(QStringLiteral("'--%1'").arg(known));
    if (!nearest.isEmpty())
        said += QStringLiteral(" (did you mean %1?)").arg(nearest.join(QStringLiteral(" or ")));
    return said + tryHelp;
}

namespace {

// The subcommands, which take over before the options are read, listed as the options are, each
// description wrapped as QCommandLineParser wraps theirs.
QString CommandsHelp()
{
    constexpr int indent = 31;
    constexpr int width = 79;
    QString text = QStringLiteral("\nCommands:\n");
    for (const Mode& mode : modes) {
        if (mode.phase != Phase::Arguments)
            continue;
        QString line = QStringLiteral("  %1").arg(QLatin1String(mode.name), -(indent - 2));
        for (const QString& word : QString::fromUtf8(mode.description).split(QLatin1Char(' '))) {
            if (line.size() > indent && line.size() + 1 + word.size() > width) {
                text += line + QLatin1Char('\n');
                line = QString(indent, QLatin1Char(' '));
            } else if (line.size() > indent) {
                line += QLatin1Char(' ');
            }
            line += word;
        }
        text += line + QLatin1Char('\n');
    }
    return text;
}

} // namespace

bool ParseOptions(const QStringList& arguments, Options& options, QString& error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(DescriptionOf(ModeId::Report));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption rcc(QStringLiteral("rcc"),
        QStringLiteral("Register a bundle made by 'rcc -binary', optionally under a map root."),
        QStringLiteral("FILE[=MAPROOT]"));
    const QCommandLineOption maxEntryBytes(QStringLiteral("max-entry-bytes"),
        QStringLiteral("Refuse a bundle with a file that expands past N bytes (default 256MiB)."),
        QStringLiteral("N"));
    const QCommandLineOption maxTotalBytes(QStringLiteral("max-total-bytes"),
        QStringLiteral("Refuse a bundle that is, or expands to, more than N bytes (default 1GiB)."),
        QStringLiteral("N"));
    const QCommandLineOption qrc(QStringLiteral("qrc"),
        QStringLiteral("Read a .qrc file as rcc does, and serve the files it lists (- for stdin)."),
        QStringLiteral("FILE"));
    const QCommandLineOption dir(QStringLiteral("dir"),
        QStringLiteral(
            "Serve the files of a folder on disk as resources, under a prefix (default /)."),
        QStringLiteral("FOLDER[=PREFIX]"));
    const QCommandLineOption root(QStringLiteral("root"),
        QStringLiteral("The project root: files outside it are not read (default: the top of "
                       "the work tree that holds each input, else the working folder when it "
                       "holds it, else the input's own folder)."),
        QStringLiteral("DIR"));
    const QCommandLineOption project(QStringLiteral("project"),
        QStringLiteral("Find the resources of the qmake or CMake project in DIR, and what its code "
                       "uses."),
        QStringLiteral("DIR"));
    const QCommandLineOption buildDir(QStringLiteral("build-dir"),
        QStringLiteral("Read the .qrc files that the configured CMake build in DIR generated (or "
                       "one of them, given as DIR)."),
        QStringLiteral("DIR"));
    const QCommandLineOption target(QStringLiteral("target"),
        QStringLiteral("Of the executables that --project finds, check NAME's bundle alone "
                       "(default: each one's)."),
        QStringLiteral("NAME"));
    const QCommandLineOption platform(QStringLiteral("platform"),
        QStringLiteral("Read the build as it is configured for NAME: linux, windows, macos, "
                       "android or ios (default: this machine's)."),
        QStringLiteral("NAME"));
    const QCommandLineOption configure(QStringLiteral("configure"),
        QStringLiteral(
            "Configure each --project with CMake into a scratch folder, as its own build "
            "would (this runs the project's CMake code), and read what CMake says it "
            "bundles; when the configure fails, its scripts are read instead."));
    const QCommandLineOption tests(QStringLiteral("tests"),
        QStringLiteral("Check the code of the libraries that a test executable links against "
                       "the test's bundle too (default: only the test's own code)."));
    const QCommandLineOption verbose(
        QStringLiteral("verbose"), QStringLiteral("Say what --project and --build-dir found."));
    const QCommandLineOption allowOutside(QStringLiteral("allow-outside"),
        QStringLiteral("Read files outside the project root too, for trusted builds."));
    const QCommandLineOption qrcUrlsOnly(QStringLiteral("qrc-urls-only"),
        QStringLiteral("Follow only quoted \"qrc:/\" URLs, as the library's own gather does."));
    const QCommandLineOption pattern(QStringLiteral("pattern"),
        QStringLiteral(
            "Find references with this QRegExp instead of the quoted \"qrc:/\" patterns; "
            "its first group is the reference. Implies --qrc-urls-only."),
        QStringLiteral("REGEXP"));
    const QCommandLineOption scan(QStringLiteral("scan"),
        QStringLiteral("Search only the resources whose path matches this wildcard; the others are "
                       "still loaded."),
        QStringLiteral("GLOB"));
    const QCommandLineOption used(QStringLiteral("used"),
        QStringLiteral("Resources that the application uses from C++: walked as roots, and never "
                       "unused."),
        QStringLiteral("GLOB"));
    const QCommandLineOption importPath(QStringLiteral("import-path"),
        QStringLiteral("A qrc:/ or disk folder where QML modules are looked up, before Qt's own."),
        QStringLiteral("DIR"));
    const QCommandLineOption qmltypes(QStringLiteral("qmltypes"),
        QStringLiteral("A disk folder laid out as an import path whose .qmltypes files say what "
                       "the properties of its modules' types take."),
        QStringLiteral("DIR"));
    const QCommandLineOption external(QStringLiteral("external"),
        QStringLiteral("A URL prefix of resources that lie outside the bundles, never missing."),
        QStringLiteral("PREFIX"));
    const QCommandLineOption format(QStringLiteral("format"),
        QStringLiteral("Output format: %1.").arg(FormatNames()), QStringLiteral("FORMAT"),
        QStringLiteral("tree"));
    const QCommandLineOption output(QStringList { QStringLiteral("o"), QStringLiteral("output") },
        QStringLiteral("Write the output to FILE instead of stdout."), QStringLiteral("FILE"));
    const QCommandLineOption null(QStringList { QStringLiteral("0"), QStringLiteral("null") },
        QStringLiteral("With --format list, end each path with a zero byte, for xargs -0."));
    const QCommandLineOption check(QStringLiteral("check"),
        QStringLiteral("Exit with status 1 when any reference is missing."));
    const QCommandLineOption strict(QStringLiteral("strict"),
        QStringLiteral("With --check, fail on references to files that are not built yet, too."));
    const QCommandLineOption orphans(QStringLiteral("orphans"),
        QStringLiteral("Also list the resources of the bundles that no root reaches."));
    const QCommandLineOption cluster(
        QStringList { QStringLiteral("dot-cluster"), QStringLiteral("cluster") },
        QStringLiteral("With --format dot, group resources by folder."));
    const QCommandLineOption extract(QStringLiteral("extract"),
        QStringLiteral("Write every gathered resource into DIR under its resource path."),
        QStringLiteral("DIR"));
    const QCommandLineOption force(QStringLiteral("force"),
        QStringLiteral("With --extract or --init, overwrite existing files."));
    const QList<QCommandLineOption> reading { rcc, maxEntryBytes, maxTotalBytes, qrc, dir, project,
        buildDir, target, platform, tests, configure, verbose, root, allowOutside, qrcUrlsOnly,
        pattern, scan, used, importPath, qmltypes, external, format, output, null, check, strict,
        orphans, cluster, extract, force };
    parser.addOptions(reading);
    const QCommandLineOption why(
        QStringLiteral("why"), DescriptionOf(ModeId::Why), QStringLiteral("RESOURCE"));
    const QCommandLineOption baseline(QStringLiteral("baseline"),
        QStringLiteral("With --check, fail only on findings that FILE does not hold."),
        QStringLiteral("FILE"));
    const QCommandLineOption writeBaseline(QStringLiteral("write-baseline"),
        QStringLiteral("Record today's findings in FILE, for --baseline."), QStringLiteral("FILE"));
    const QCommandLineOption maxBytes(QStringLiteral("max-bytes"),
        QStringLiteral("A finding when what the roots reach is more than N bytes."),
        QStringLiteral("N"));
    const QCommandLineOption maxBundleBytes(QStringLiteral("max-bundle-bytes"),
        QStringLiteral("A finding when everything bundled is more than N bytes."),
        QStringLiteral("N"));
    const QCommandLineOption maxFileBytes(QStringLiteral("max-file-bytes"),
        QStringLiteral("A finding for each bundled file of more than N bytes whose path matches "
                       "GLOB (default: every file), such as 100KiB:*.png."),
        QStringLiteral("N[:GLOB]"));
    const QCommandLineOption ignore(QStringLiteral("ignore"),
        QStringLiteral("Leave out findings of KIND (%1) about what matches GLOB.")
            .arg(RuleIds().join(QStringLiteral(", "))),
        QStringLiteral("KIND:GLOB"));
    const QCommandLineOption config(QStringLiteral("config"),
        QStringLiteral("Read the project config from FILE (default: tessary.json, found upward "
                       "from the working folder). The command line wins over it."),
        QStringLiteral("FILE"));
    const QCommandLineOption compare(QStringLiteral("compare"),
        QStringLiteral("With --format html, show what changed since FILE, an earlier report of "
                       "--format json."),
        QStringLiteral("FILE"));
    const QCommandLineOption init(QStringLiteral("init"), DescriptionOf(ModeId::Init));
    const QList<QCommandLineOption> team { why, baseline, writeBaseline, maxBytes, maxBundleBytes,
        maxFileBytes, ignore, config, compare, init };
    parser.addOptions(team);
    parser.addPositionalArgument(QStringLiteral("ROOT"),
        QStringLiteral("A resource to gather: a qrc:/ URL, a :/ path or a file path."),
        QStringLiteral("ROOT..."));

    if (!parser.parse(arguments)) {
        error = RefusedCommandLine(parser,
            QList<QCommandLineOption> { help, version } + reading + team, arguments,
            QStringLiteral("tessary --help"));
        return false;
    }
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")))
        options.helpText = parser.helpText() + CommandsHelp();
    options.versionAsked = parser.isSet(version);
    options.inputs.rccFiles = parser.values(rcc);
    for (const auto& [option, limit] :
        { std::pair { &maxEntryBytes, &options.inputs.limits.maxEntryBytes },
            std::pair { &maxTotalBytes, &options.inputs.limits.maxTotalBytes } }) {
        if (parser.isSet(*option) && !ParseBytes(parser.value(*option), *limit)) {
            error = QStringLiteral("invalid --%1 '%2'; give a number of bytes, such as 512MiB")
                        .arg(option->names().constFirst(), parser.value(*option));
            return false;
        }
    }
    options.inputs.qrcFiles = parser.values(qrc);
    options.inputs.dirs = parser.values(dir);
    options.inputs.confinementFolder = parser.value(root);
    options.projects = parser.values(project);
    options.buildDirs = parser.values(buildDir);
    options.target = parser.value(target);
    options.build.profile.platform = HostPlatform();
    if (parser.isSet(platform)
        && !PlatformNamed(parser.value(platform), options.build.profile.platform)) {
        error
            = QStringLiteral("invalid --platform '%1'; give linux, windows, macos, android or ios")
                  .arg(parser.value(platform));
        return false;
    }
    options.build.tests = parser.isSet(tests);
    options.build.configure = parser.isSet(configure);
    options.build.bundlesGiven = !options.inputs.qrcFiles.isEmpty()
        || !options.inputs.rccFiles.isEmpty() || !options.inputs.dirs.isEmpty();
    options.verbose = parser.isSet(verbose);
    options.inputs.allowOutside = parser.isSet(allowOutside);
    options.patterns = parser.values(pattern);
    options.qrcUrlsOnly = parser.isSet(qrcUrlsOnly) || !options.patterns.isEmpty();
    options.scanGlobs = parser.values(scan);
    options.usedGlobs = parser.values(used);
    options.importPaths = parser.values(importPath);
    options.qmltypesFolders = parser.values(qmltypes);
    options.externals = parser.values(external);
    options.format = parser.value(format);
    options.outputFile = parser.value(output);
    options.null = parser.isSet(null);
    options.check = parser.isSet(check);
    options.strict = parser.isSet(strict);
    options.orphans = parser.isSet(orphans);
    options.cluster = parser.isSet(cluster);
    options.extractFolder = parser.value(extract);
    options.force = parser.isSet(force);
    options.roots = parser.positionalArguments();
    options.team.why = parser.value(why);
    options.team.configFile = parser.value(config);
    options.team.compareFile = parser.value(compare);
    options.team.init = parser.isSet(init);
    options.checks.baselineFile = parser.value(baseline);
    options.checks.writeBaselineFile = parser.value(writeBaseline);
    return ReadBytes(parser, maxBytes, options.checks.maxBytes, error)
        && ReadBytes(parser, maxBundleBytes, options.checks.maxBundleBytes, error)
        && ReadChecks(parser, maxFileBytes, ignore, options.checks, error);
}

bool CheckOptions(const Options& options, const RunSettings& settings, QString& error)
{
    if (!options.helpText.isEmpty() || options.versionAsked)
        return true;
    if (!FindFormat(options.format)) {
        error = QStringLiteral("unknown format '%1'; use %2").arg(options.format, FormatNames());
        return false;
    }
    if (options.null && options.format != QLatin1String("list")) {
        error = QStringLiteral("--null goes with --format list only");
        return false;
    }
    if (!options.team.compareFile.isEmpty() && options.format != QLatin1String("html")) {
        error = QStringLiteral("--compare goes with --format html only; use 'tessary diff'");
        return false;
    }
    if (!options.target.isEmpty() && settings.projects.isEmpty()) {
        error = QStringLiteral("--target goes with --project only");
        return false;
    }
    // A project names its roots itself.
    if (settings.roots.isEmpty() && settings.usedGlobs.isEmpty() && settings.projects.isEmpty()
        && settings.buildDirs.isEmpty()) {
        error = QStringLiteral("no ROOT given; try 'tessary --help'");
        return false;
    }
    for (const QString& expression : options.patterns) {
        const QRegExp pattern(expression);
        if (!pattern.isValid()) {
            error
                = QStringLiteral("invalid pattern '%1': %2").arg(expression, pattern.errorString());
            return false;
        }
        // Group 1 is the reference: without one, every match would be an empty reference.
        if (pattern.captureCount() < 1) {
            error = QStringLiteral("pattern '%1' has no group; its group 1 is the reference, as in "
                                   "'\"(qrc:/[^\"]+)\"'")
                        .arg(expression);
            return false;
        }
    }
    // A wildcard that does not compile would match nothing, and say nothing about it.
    for (const auto& [option, globs] : { std::pair { "--scan", settings.scanGlobs },
             std::pair { "--used", settings.usedGlobs } }) {
        for (const QString& glob : globs) {
            const QRegExp wildcard = Wildcard(glob);
            if (!wildcard.isValid()) {
                error = QStringLiteral("invalid %1 wildcard '%2': %3")
                            .arg(QLatin1String(option), glob, wildcard.errorString());
                return false;
            }
        }
    }
    return true;
}

} // namespace Orvanta::Tessary::Tool
