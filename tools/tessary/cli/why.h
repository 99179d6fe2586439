#ifndef TESSARY_TOOL_WHY_H
#define TESSARY_TOOL_WHY_H

// "tessary --why": the chain of references that brought a resource in. The gather that it
// answers from is the driver's.

#include "model/graph.h"

#include <QTextStream>

namespace Orvanta::Tessary::Tool {

/** One reference on the way from a root to a resource. */
struct WhyStep {
    QString path; // the resource this step reaches
    QString from; // the resource whose text makes the reference; empty for the root
    QString kind; // "root" for the first step, else as the tree prints it: "url", "type"...
    QString text; // the reference as written
    int line = 0;
    int column = 0;
};

/** How a resource came to be gathered, or why it was not. */
struct WhyAnswer {
    QString resource; // as a qrc: URL where the resource is bundled
    bool reached = false;
    bool bundled = false; // some input provides it, whether or not a root reaches it
    QVector<WhyStep> chain; // root first; empty when not reached
    QStringList referredBy; // resources whose references to it are missing
};

/**
 * The shortest chain of references from a root to @p resource, found breadth first over the
 * gathered graph: roots in their order, and each resource's references in the order of its text.
 * @p bundleFiles are the ":/" names of everything the inputs provide.
 */
WhyAnswer Why(const Graph& graph, const QString& resource, const QStringList& bundleFiles);

void WriteWhy(const Graph& graph, const WhyAnswer& answer, QTextStream& out);
void WriteWhyJson(const Graph& graph, const WhyAnswer& answer, QTextStream& out);

/** Writes why @p resource was gathered, as JSON or as text; answers 1 when it was not, else 0. */
int AnswerWhy(const Graph& graph, const QStringList& bundleFiles, const QString& resource,
    bool json, QTextStream& out);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_WHY_H
