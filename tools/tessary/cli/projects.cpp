#include "cli/projects.h"

#include "util/text.h"

#include <QDir>
#include <QHash>
#include <QSet>

namespace Orvanta::Tessary::Tool {

QString Escaped(const QString& url)
{
    QString glob;
    for (const QChar c : url) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[')
            || c == QLatin1Char(']') || c == QLatin1Char('\\'))
            glob += QLatin1Char('\\');
        glob += c;
    }
    return glob;
}

bool DiscoverProjects(const QStringList& projects, const QStringList& buildDirs,
    const QString& confinementFolder, ProjectFindings& findings, QString& error)
{
    for (const QString& project : projects) {
        if (!DiscoverProject(project, findings, error, !buildDirs.isEmpty(), confinementFolder))
            return false;
    }
    for (const QString& build : buildDirs) {
        if (!DiscoverBuild(build, findings, error))
            return false;
    }
    return true;
}

ProjectSettings SettingsOf(const ProjectFindings& findings)
{
    ProjectSettings settings;
    // The project folder is the confinement folder; a build's folders may be read as well.
    if (!findings.insideRoots.isEmpty())
        settings.confinementFolder = findings.insideRoots.constFirst();
    settings.alsoInside = findings.insideRoots;
    settings.qrcFiles = findings.qrcFiles + findings.generatedQrcFiles;
    QSet<QString> used;
    for (const CodeReference& reference : std::as_const(findings.references)) {
        if (!used.contains(reference.url)) {
            used.insert(reference.url);
            settings.usedGlobs.append(Escaped(reference.url));
        }
    }
    settings.usedGlobs += findings.usedGlobs;
    settings.externals = findings.externals;
    return settings;
}

bool LeavesRoots(const QStringList& roots, const QStringList& usedGlobs, QString& error)
{
    if (roots.isEmpty() && usedGlobs.isEmpty()) {
        error = QStringLiteral("the project's code names no resource, and no ROOT is given; "
                               "give the resources that the application loads as ROOT");
        return false;
    }
    return true;
}

void AddCodeReferences(Graph& graph, const ProjectFindings& findings,
    const QStringList& bundleFiles, const QStringList& notBuilt, const QStringList& externals,
    int maxDiagnostics)
{
    const QSet<QString> bundled(bundleFiles.cbegin(), bundleFiles.cend());
    // Code names folders too, such as a search path for icons or a QML import path; and an image
    // named without its suffix, which Qt's image reader finds by trying each format's.
    QSet<QString> folders;
    QSet<QString> withoutSuffix;
    for (const QString& file : bundleFiles) {
        const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
        if (dot > file.lastIndexOf(QLatin1Char('/')) + 1)
            withoutSuffix.insert(file.left(dot));
        for (qsizetype slash = file.lastIndexOf(QLatin1Char('/')); slash > 1;
             slash = file.lastIndexOf(QLatin1Char('/'), slash - 1))
            folders.insert(file.left(slash));
    }
    const QStringList outside = externals + QStringList { QStringLiteral("qrc:/qt-project.org/") };
    const QSet<QString> made(notBuilt.cbegin(), notBuilt.cend());
    QHash<QString, int> sourceOf;
    for (const CodeReference& reference : findings.references) {
        auto at = sourceOf.constFind(reference.file);
        if (at == sourceOf.constEnd()) {
            Resource source;
            source.path = reference.file;
            source.file = reference.file;
            source.searched = true;
            at = sourceOf.insert(reference.file, graph.sources.size());
            graph.sources.append(source);
        }
        Resource& source = graph.sources[*at];
        Edge edge { reference.text, reference.kind, reference.line, reference.column, reference.url,
            Outcome::Found, {} };
        const QString file = reference.url.mid(3);
        if (made.contains(reference.url))
            edge.outcome = Outcome::NotBuilt;
        else if (std::any_of(outside.cbegin(), outside.cend(),
                     [&](const QString& prefix) { return reference.url.startsWith(prefix); }))
            edge.outcome = Outcome::External;
        else if (!bundled.contains(file) && !folders.contains(file)
            && !withoutSuffix.contains(file))
            edge.outcome = Outcome::Missing;
        source.edges.append(edge);
        if (!source.references.contains(reference.url))
            source.references.append(reference.url);
        if (edge.outcome != Outcome::Missing)
            continue;
        graph.missing[reference.url].append(reference.file);
        if (graph.diagnostics.size() >= maxDiagnostics) {
            ++graph.unlocatedMissing;
            continue;
        }
        graph.diagnostics.append({ reference.file, reference.line, reference.column, reference.url,
            reference.text, reference.kind, QString(), false });
    }
}

} // namespace Orvanta::Tessary::Tool
