#ifndef TESSARY_TOOL_QMLWALK_H
#define TESSARY_TOOL_QMLWALK_H

// The QML-aware gather: the roots walked through every kind of text the scanners read. The
// library's own gather of quoted URLs is gather/quotedurls.h.

#include "gather/catalog.h"
#include "inputs/searchpaths.h"
#include "model/graph.h"

#include <tessary/interfaces.h>

#include <functional>

namespace Orvanta::Tessary::Tool {

/** What the QML-aware walk starts from and how it resolves. */
struct QmlWalkSettings {
    QStringList roots;
    std::function<bool(const QString& url)> used; // bundled resources walked as roots too
    QStringList importPaths; // qrc:/ or disk folders, searched before Qt's own
    QStringList servedFolders; // qrc:/ folders that a web server of the application serves
    // Disk folders laid out as import paths, whose .qmltypes files say what the modules' types'
    // properties take, searched after the bundles' own descriptions.
    QStringList qmltypesFolders;
    QStringList externals; // URL prefixes that lie outside the bundles
    SearchPaths searchPaths; // QDir's, which a style sheet's url() is a file name through
    ScanFilter scanFilter; // which resources are searched; empty searches all
    int maxDiagnostics = 200;
};

/**
 * Walks from the roots through everything that their texts refer to, the way the QML engine and
 * a browser resolve references, loading each resource once through @p loader into @p storage.
 * Every resource is also searched for quoted "qrc:/" URLs as the library searches it, so that the
 * walk never reaches less than the library's own gather.
 */
Graph WalkQml(const QmlWalkSettings& settings, const Catalog& catalog, ILoader& loader,
    IStorage& storage, const IFinder& finder);

/**
 * What the walk makes of @p text alone, read as the resource at @p path, such as an editor's
 * unsaved text: a graph of that one resource, its references judged as WalkQml() judges them,
 * and nothing that they name walked on.
 */
Graph JudgeText(const QmlWalkSettings& settings, const Catalog& catalog, ILoader& loader,
    IStorage& storage, const IFinder& finder, const QString& path, const QByteArray& text);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_QMLWALK_H
