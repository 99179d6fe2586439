#ifndef TESSARY_TOOL_DUPLICATES_H
#define TESSARY_TOOL_DUPLICATES_H

// Paths that several .qrc lines provide, and files that hold the same bytes. Which files are
// alike is checks/bundledbytes.h's.

#include "checks/bundledbytes.h"
#include "checks/ignore.h"
#include "model/graph.h"

#include <QHash>
#include <QMap>

namespace Orvanta::Tessary::Tool {

/** Which .qrc lines provide each resource path, for finding those given more than once. */
class PathProviders {
public:
    /**
     * Notes that line @p line, column @p column of @p qrc provides @p url in language @p lang,
     * from the disk file @p file.
     */
    void Note(const QString& url, const QString& lang, const QString& qrc, int line, int column,
        const QString& file);

    /**
     * One finding for each path that more than one line provides in the same language: an error
     * where their files differ, a warning where they hold the same bytes, with a note at every
     * line but the first.
     */
    QVector<Finding> Check(const QVector<IgnoreRule>& ignores) const;

    struct Site {
        QString qrc;
        int line;
        int column;
        QString file;
    };

private:
    QHash<std::pair<QString, QString>, QVector<Site>> sites; // by path and language
};

/**
 * A warning for each set of files in @p sameSized that hold the same bytes, with the bytes that
 * all but one of them waste.
 */
QVector<Finding> IdenticalBytes(const SameSized& sameSized);

/** Adds both kinds of duplicates to graph.checks, but those that @p ignores name. */
void CheckDuplicates(const PathProviders& providers, const SameSized& sameSized,
    const QVector<IgnoreRule>& ignores, Graph& graph);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_DUPLICATES_H
