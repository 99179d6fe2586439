#ifndef TESSARY_TOOL_GRAPH_H
#define TESSARY_TOOL_GRAPH_H

#include <tessary/interfaces.h>

#include <QHash>
#include <QMap>
#include <QVector>

#include <memory>

namespace Orvanta::Tessary::Tool {

/** One stored resource and what its text refers to. */
struct Resource {
    QString path;
    qint64 size = 0;
    bool searched = false;
    QStringList references; // distinct, sorted
};

/** Where a missing reference stands in the text that makes it. */
struct Diagnostic {
    QString from;
    int line = 0;
    int column = 0;
    QString reference;
};

/** What one gather stored, who refers to whom, and what could not be loaded. */
struct Graph {
    QStringList roots;
    QVector<bool> rootLoaded;
    QVector<Resource> resources; // in the storage's order
    QHash<QString, int> indexOf; // path to its place in resources
    QMap<QString, QStringList> missing; // reference or root to the resources that refer to it
    QVector<Diagnostic> diagnostics; // at most maxDiagnostics of them
    int unlocatedMissing = 0; // missing references beyond maxDiagnostics
    qint64 bytes = 0;

    const Resource* Find(const QString& path) const;
};

/**
 * Builds the graph of what @p storage holds after a gather of @p roots. Each searched resource is
 * decoded and searched once, the same way the recursive loader does it.
 */
Graph BuildGraph(const QStringList& roots, const QVector<bool>& rootLoaded, const IStorage& storage,
    const IFinder& finder, const ScanFilter& scanFilter, int maxDiagnostics);

/** The text a loader hands to its finder for these bytes: UTF-8 up to the first zero byte. */
QString DecodeResource(const QByteArray& bytes);

/** The file name a loader opens for a path: every "qrc:/" in it becomes ":/". */
QString FileNameOf(const QString& path);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_GRAPH_H
