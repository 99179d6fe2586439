#ifndef TESSARY_TOOL_CLI_DIAGNOSTICS_H
#define TESSARY_TOOL_CLI_DIAGNOSTICS_H

// The one sink for what the tool tells people on stderr, compiler-style: the stages hand over
// their notes and findings, and this prints them. The report is output/'s; the checks still say
// their own findings as they make them.

#include "inputs/inputset.h"
#include "inputs/project.h"
#include "model/graph.h"
#include "output/extractor.h"

#include <QTextStream>

namespace Orvanta::Tessary::Tool {

/** Diagnostics are for people: past this many, the rest are only counted. */
constexpr int maxDiagnostics = 200;

class Diagnostics {
public:
    explicit Diagnostics(QTextStream& err);

    /** "tessary: @p message", for what stops the run. */
    void Error(const QString& message);
    /** What the inputs said while they were read, in their order. */
    void Notes(const QVector<InputNote>& notes);
    /** What the project's discovery said, and with @p verbose, everything that it found. */
    void Project(const ProjectFindings& findings, bool verbose);
    /**
     * The roots that could not be loaded, then every missing reference, with a hint at a resource
     * of @p bundleFiles (":/" names) that the reference may have meant; a detailed graph's
     * unverified references too.
     */
    void Missing(const Graph& graph, const QStringList& bundleFiles);
    /** What --extract wrote into @p folder. */
    void Extracted(const Extractor& extractor, const QString& folder);
    /** The last line: roots, resources, bytes, what is missing, and how long it took. */
    void Summary(const Graph& graph, qint64 milliseconds);

private:
    void Findings(const Graph& graph);

    QTextStream& err;
};

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_CLI_DIAGNOSTICS_H
