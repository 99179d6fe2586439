#ifndef TESSARY_TOOL_LSP_WORKSPACE_H
#define TESSARY_TOOL_LSP_WORKSPACE_H

// An editor's workspace as `tessary --project` reads it: each folder's project, the bundle of
// each of its executables kept in memory, and the findings that a run would report, by the disk
// file that they stand in. Speaking the protocol is lsp/server.h's.

#include "cli/bundlecheck.h"
#include "model/graph.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <memory>

namespace Orvanta::Tessary::Tool {

/** A reference in a document to a bundled resource that has a disk file. */
struct Link {
    int line = 0; // 1-based, as findings' are
    int column = 0;
    QString text; // as the document writes it
    QString url;
    QString file;
};

/** The findings of one disk file, and what the workspace said while it was read. */
class Workspace {
public:
    /**
     * Reads every one of @p folders as a project; what could not be read is in @p problems, one
     * sentence each, and its inputs' findings are kept all the same.
     */
    void Read(const QStringList& folders, QStringList& problems);

    /** The canonical disk file of every finding that stands in one, with its findings. */
    const QHash<QString, QVector<Finding>>& FindingsByFile() const { return byFile; }

    /**
     * The findings of the disk file @p file had its text been @p text, judged against each bundle
     * that holds it, or whose code it is, as the run judged it; false when none does, which
     * leaves its findings as the workspace read them.
     */
    bool Recheck(const QString& file, const QByteArray& text, QVector<Finding>& findings);

    /** The references of @p text, read as @p file, that lead to a bundled disk file. */
    QVector<Link> LinksOf(const QString& file, const QByteArray& text);

    /** Keeps @p findings as those of @p file, whose text on disk they judge. */
    void Replace(const QString& file, const QVector<Finding>& findings);

    /** Whether @p file is one of the C++, Python or .ui files whose references the project read. */
    bool ReadsCode(const QString& file) const;

    /** The resource URLs that @p file is bundled as, in any bundle. */
    QStringList UrlsOf(const QString& file) const;

    /** The disk file behind the resource at @p url, in the first bundle that holds one. */
    QString FileOf(const QString& url) const;

    /** Every bundled resource of every bundle, as "qrc:/" URLs, sorted and each once. */
    QStringList Urls() const;

    /** @p path as the workspace keys its files: canonical when it exists, absolute else. */
    static QString Key(const QString& path);

private:
    struct Bundle {
        std::unique_ptr<Checked> checked;
        QHash<QString, QString> urlOf; // canonical disk file to its resource URL
        ProjectFindings project; // the part of the project that the bundle is made from
        QHash<QString, QString> codeOf; // canonical to the path of each code file it reads
    };

    void Keep(const QVector<Finding>& findings);

    std::vector<std::unique_ptr<Bundle>> bundles;
    QHash<QString, QVector<Finding>> byFile;
    QSet<QString> code; // the keys of the code files that the projects read
};

/** The canonical disk file that @p finding stands in; empty for one in no disk file. */
QString FileOfFinding(const Finding& finding);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_LSP_WORKSPACE_H
