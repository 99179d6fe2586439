#include "cli/projects.h"

#include "output/report.h"
#include "util/glob.h"
#include "util/text.h"

#include <QDir>
#include <QHash>
#include <QSet>

namespace Orvanta::Tessary::Tool {

namespace {

QString Relative(const QString& file)
{
    return Printable(QDir::current().relativeFilePath(file));
}

void Say(const ProjectFindings& findings, const Options& options, QTextStream& err)
{
    for (const QrcNote& note : findings.notes) {
        err << Relative(note.file);
        if (note.line > 0)
            err << ':' << note.line << ':' << note.column;
        err << ": " << note.severity << ": " << Printable(note.message) << '\n';
    }
    if (!options.verbose)
        return;
    for (const QString& script : findings.scripts)
        err << "tessary: project file " << Relative(script) << '\n';
    for (const QString& qrc : findings.qrcFiles)
        err << "tessary: .qrc " << Relative(qrc) << '\n';
    for (const QString& build : findings.buildDirs)
        err << "tessary: build " << Relative(build) << '\n';
    for (const QString& qrc : findings.generatedQrcFiles)
        err << "tessary: generated .qrc " << Relative(qrc) << '\n';
    for (const QmlModule& module : findings.modules)
        err << "tessary: QML module " << Printable(module.uri) << " at " << Printable(module.url)
            << '\n';
    for (const ListedResource& listed : findings.listed)
        err << "tessary: listed " << Printable(listed.entry.url) << " in "
            << Relative(listed.script) << ':' << listed.entry.line << '\n';
    for (const CodeReference& reference : findings.references)
        err << "tessary: " << (reference.loaded ? "root " : "used ") << Printable(reference.url)
            << " at " << Relative(reference.file) << ':' << reference.line << ':'
            << reference.column << '\n';
    for (const QString& external : findings.externals)
        err << "tessary: made by the build, outside the bundle: " << Printable(external) << '\n';
    for (const QString& glob : findings.usedGlobs)
        err << "tessary: used " << Printable(glob) << " (named in part)\n";
}

} // namespace

QString Escaped(const QString& url)
{
    return EscapedWildcard(url);
}

bool ApplyProjects(Options& options, ProjectFindings& findings, QString& error, QTextStream& err)
{
    if (options.projects.isEmpty() && options.buildDirs.isEmpty())
        return true;
    for (const QString& project : std::as_const(options.projects)) {
        if (!DiscoverProject(project, findings, error, !options.buildDirs.isEmpty(), options.root))
            return false;
    }
    for (const QString& build : std::as_const(options.buildDirs)) {
        if (!DiscoverBuild(build, findings, error))
            return false;
    }
    Say(findings, options, err);
    // The project folder is the root; a build's folders may be read as well.
    if (options.root.isEmpty() && !findings.insideRoots.isEmpty())
        options.root = findings.insideRoots.constFirst();
    options.alsoInside += findings.insideRoots;
    options.qrcFiles += findings.qrcFiles + findings.generatedQrcFiles;
    options.qrcFiles.removeDuplicates();
    QSet<QString> used;
    for (const CodeReference& reference : std::as_const(findings.references)) {
        if (!used.contains(reference.url)) {
            used.insert(reference.url);
            options.usedGlobs.append(Escaped(reference.url));
        }
    }
    options.usedGlobs += findings.usedGlobs;
    options.externals += findings.externals;
    if (options.roots.isEmpty() && options.usedGlobs.isEmpty()) {
        error = QStringLiteral("the project's code names no resource, and no ROOT is given; "
                               "give the resources that the application loads as ROOT");
        return false;
    }
    return true;
}

} // namespace Orvanta::Tessary::Tool
