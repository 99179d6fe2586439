#include "gather/codereferences.h"

#include "model/resourceurl.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace Orvanta::Tessary::Tool {

void AddCodeReferences(Graph& graph, const ProjectFindings& findings,
    const QStringList& bundleFiles, const QStringList& notBuilt, const QStringList& externals,
    int maxDiagnostics)
{
    // What the bundle holds is looked up only for what code names.
    if (findings.references.isEmpty())
        return;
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
    // A folder that holds only what the build makes, such as the .qm files that it compiles.
    QSet<QString> madeFolders;
    for (const QString& url : notBuilt) {
        for (qsizetype slash = url.lastIndexOf(QLatin1Char('/')); slash > 5;
             slash = url.lastIndexOf(QLatin1Char('/'), slash - 1))
            madeFolders.insert(url.left(slash));
    }
    QHash<QString, int> sourceOf;
    QHash<int, QSet<QString>> named; // by source, what its references already list
    for (const CodeReference& written : findings.references) {
        // A name through QDir's search path is the first of its folders' files that is there.
        CodeReference reference = written;
        for (const QString& alternative : written.alternatives) {
            if (bundled.contains(reference.url.mid(3)))
                break;
            if (bundled.contains(alternative.mid(3)))
                reference.url = alternative;
        }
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
        if (made.contains(reference.url)
            || (!folders.contains(file) && madeFolders.contains(reference.url)))
            edge.outcome = Outcome::NotBuilt;
        else if (std::any_of(outside.cbegin(), outside.cend(),
                     [&](const QString& prefix) { return UnderPrefix(reference.url, prefix); }))
            edge.outcome = Outcome::External;
        else if (!bundled.contains(file) && !folders.contains(file)
            && !withoutSuffix.contains(file))
            // What an #if branch that is off for this build names is another build's to judge.
            edge.outcome = reference.conditional ? Outcome::Unverified : Outcome::Missing;
        if (edge.outcome == Outcome::Unverified)
            edge.off = reference.off;
        source.edges.append(edge);
        QSet<QString>& listed = named[*at];
        if (!listed.contains(reference.url)) {
            listed.insert(reference.url);
            source.references.append(reference.url);
        }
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
