#ifndef TESSARY_TOOL_DUPLICATES_H
#define TESSARY_TOOL_DUPLICATES_H

#include "budgets.h"
#include "graph.h"
#include "ignore.h"

#include <QMap>
#include <QTextStream>

namespace Orvanta::Tessary::Tool {

class DiskResources;

/** Which .qrc lines provide each resource path, for finding those given more than once. */
class PathProviders {
public:
    /** Notes that line @p line, column @p column of @p qrc provides @p url in language @p lang. */
    void Note(const QString& url, const QString& lang, const QString& qrc, int line, int column);

    /**
     * An error for each path that more than one line provides in the same language, naming every
     * such line on @p err.
     */
    QVector<Finding> Check(const QVector<IgnoreRule>& ignores, QTextStream& err) const;

private:
    struct Site {
        QString qrc;
        int line;
        int column;
    };
    QMap<std::pair<QString, QString>, QVector<Site>> sites; // by path and language
};

/**
 * A warning for each set of @p bundled files, read from their disk files in @p disk or from Qt,
 * that hold the same bytes, with the bytes that all but one of them waste. Empty files are left
 * out.
 */
QVector<Finding> IdenticalBytes(const QVector<BundledFile>& bundled, const DiskResources& disk,
    const QVector<IgnoreRule>& ignores, QTextStream& err);

/** Adds both kinds of duplicates to graph.checks, but those that @p ignores name. */
void CheckDuplicates(const PathProviders& providers, const QVector<BundledFile>& bundled,
    const DiskResources& disk, const QVector<IgnoreRule>& ignores, Graph& graph, QTextStream& err);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_DUPLICATES_H
