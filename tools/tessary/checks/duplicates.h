#ifndef TESSARY_TOOL_DUPLICATES_H
#define TESSARY_TOOL_DUPLICATES_H

#include "checks/budgets.h"
#include "checks/ignore.h"
#include "model/graph.h"

#include <QFuture>
#include <QHash>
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
    QHash<std::pair<QString, QString>, QVector<Site>> sites; // by path and language
};

/** The SHA-256 of the bytes of each bundled file that shares its size with another, by size. */
using SameSized = QMap<qint64, QVector<std::pair<QString, QByteArray>>>; // URL and hash

/**
 * The bundled files' sizes, and the hashes of those of one size, worked out on another thread from
 * construction on, as nothing but the files decides them. Nothing may change @p disk meanwhile.
 */
class BundledBytes {
public:
    BundledBytes(
        const QStringList& files, const DiskResources& disk, const QVector<IgnoreRule>& ignores);
    ~BundledBytes();
    BundledBytes(const BundledBytes&) = delete;
    BundledBytes& operator=(const BundledBytes&) = delete;

    /** Each file with its size: the ":/" names of the files given, from the disk or from Qt. */
    const QVector<BundledFile>& Files();
    /** The files of one size, each with its hash, but those that the rules ignore or are empty. */
    const SameSized& Hashes();

private:
    QVector<BundledFile> files;
    SameSized hashes;
    QFuture<void> work;
};

/**
 * A warning for each set of files in @p sameSized that hold the same bytes, with the bytes that
 * all but one of them waste.
 */
QVector<Finding> IdenticalBytes(const SameSized& sameSized, QTextStream& err);

/** Adds both kinds of duplicates to graph.checks, but those that @p ignores name. */
void CheckDuplicates(const PathProviders& providers, const SameSized& sameSized,
    const QVector<IgnoreRule>& ignores, Graph& graph, QTextStream& err);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_DUPLICATES_H
