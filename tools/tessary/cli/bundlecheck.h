#ifndef TESSARY_TOOL_BUNDLECHECK_H
#define TESSARY_TOOL_BUNDLECHECK_H

// One bundle through the stages: its inputs read, its roots gathered, its checks run, and several
// bundles joined into one. How many bundles a run checks, and what is said of them, is the
// driver's, cli/tool.h.

#include "checks/bundledbytes.h"
#include "checks/ignore.h"
#include "cli/options.h"
#include "cli/settings.h"
#include "inputs/inputset.h"
#include "inputs/project/project.h"
#include "model/findings.h"
#include "model/graph.h"

#include <tessary/interfaces.h>

#include <QElapsedTimer>
#include <QHash>

#include <memory>
#include <vector>

namespace Orvanta::Tessary::Tool {

// One bundle: its inputs, the graph that its roots make, and for a report its checks, its orphans
// and the bytes of what was not loaded.
struct Checked {
    Inputs inputs;
    QVector<InputNote> notes;
    QStringList bundleFiles;
    std::shared_ptr<IStorage> storage;
    Graph graph;
    QStringList orphans;
    QHash<QString, qint64> unloadedSizes;
    QVector<BundledFile> bundled;
    QVector<Finding> own; // with several bundles, what each found, beside what the inputs said
    RunSettings walked = {}; // the settings that its roots were walked with
};

/**
 * What the inputs said while they were read, as findings, but for those that @p ignores leave
 * out. A refusal is left out with the refused entry, which the graph's own ignores decide.
 */
QVector<Finding> InputFindings(const ProjectFindings& project, const QVector<InputNote>& notes,
    const QVector<IgnoreRule>& ignores);

/**
 * Reads the bundle that @p settings and @p project give, gathers its roots and, when
 * @p reporting, runs its checks, into @p checked. Says nothing itself: what the inputs said is in
 * checked.notes, and the rest in its graph. False with @p error when an input cannot be read.
 * @p timer starts once the first bundle is read.
 */
bool CheckBundle(const Options& options, RunSettings settings, const ProjectFindings& project,
    bool reporting, QElapsedTimer& timer, Checked& checked, QString& error);

/**
 * Checks the bundle of each of @p targets, indexes into @p project's targets, with the settings of
 * the same place in @p perTarget, into @p all, their union: what the inputs of several bundles
 * said is in all.notes once, for the caller to make findings of. Each bundle is kept in @p each
 * when it is given. False with @p error at the first bundle that cannot be read, all.notes holding
 * what was said until then.
 */
bool CheckTargets(const Options& options, const QVector<RunSettings>& perTarget,
    const ProjectFindings& project, const QVector<int>& targets, bool reporting,
    QElapsedTimer& timer, Checked& all, QString& error,
    std::vector<std::unique_ptr<Checked>>* each = nullptr);

/**
 * The references that @p text makes, read as the bundled resource at @p url, judged against what
 * @p checked bundles as its walk judged them and with its ignores: a graph of that one resource,
 * whose disk file is the one behind @p url. Reads no input again.
 */
Graph CheckText(Checked& checked, const QString& url, const QByteArray& text);

/**
 * The references that @p text makes, read as the code file @p file of @p project (C++, Python or
 * a Designer form), scanned as the project's discovery scanned that file and judged against what
 * @p checked bundles: a graph whose one source is that file.
 */
Graph CheckCodeText(const Checked& checked, const ProjectFindings& project, const QString& file,
    const QByteArray& text);

/** Adds @p one, the bundle of @p target, to @p all, the union that every format shows. */
void AddTarget(Checked& all, const Checked& one, const ProjectTarget& target);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_BUNDLECHECK_H
