#ifndef TESSARY_TOOL_INPUTS_INPUTSET_H
#define TESSARY_TOOL_INPUTS_INPUTSET_H

// Everything that one run serves, registered bundles and disk files alike, and the rule between
// them: the first input to name a resource serves it. Each kind of input is read by its own file
// here (bundles.h, qrcreader.h, diskresources.h, project.h); what is said is the driver's to print.

#include "inputs/bundles.h"
#include "inputs/diskresources.h"
#include "inputs/project/project.h"
#include "inputs/rccvalidator.h"
#include "model/graph.h"

#include <QStringList>
#include <QVector>

namespace Orvanta::Tessary::Tool {

/** Which inputs to read, and where their files may lie. */
struct InputSettings {
    QStringList rccFiles; // FILE or FILE=MAPROOT
    RccLimits limits; // how far the bundles may expand
    QStringList qrcFiles; // "-" for standard input
    QStringList dirs; // FOLDER or FOLDER=PREFIX
    QString confinementFolder; // disk inputs are not read outside it; empty: each input's own
    QStringList alsoInside; // folders that a project's inputs may read under besides it
    bool allowOutside = false;
    QStringList fetched; // folders that a project's build fetches before it builds
    QStringList made; // files that a step of a project's build writes
};

/** Something worth saying about an input, in the order the inputs are read. */
struct InputNote {
    QString file; // the input, as it is shown; empty for a remark of the tool's own
    int line = 0; // 0 when the place has no line, as a folder has none
    int column = 0;
    QString severity; // "error", "warning" or "note"
    QString message;
    QString rule = {}; // the finding it makes, as model/findings.h names rules; empty: "input"
    QString subject = {}; // what --ignore matches: the path given again; empty: the input
};

/** A .qrc line that provides a resource path, for finding the paths given more than once. */
struct PathSite {
    QString url;
    QString lang;
    QString qrc;
    int line = 0;
    int column = 0;
    QString file = {}; // the disk file that it gives
};

/** Every input the user gave, registered bundles and disk files alike. */
struct Inputs {
    Bundles bundles;
    DiskResources disk;
    QStringList notBuilt; // listed in a .qrc, but a build step has not made them yet
    QVector<PathSite> absent; // listed in a .qrc or a build file, and not there
    QVector<PathSite> sites; // in the order of the .qrc files and their lines
    QVector<Refusal> refused; // entries outside the confinement folder

    /** The ":/" names of every resource, each once: the first input to name one provides it. */
    QStringList Files() const;
};

/**
 * Registers the bundles of @p settings, then serves the files of its .qrc files, of its folders
 * and of @p project's listings, in that order; with no disk file at all, the example bundle stands
 * in unless the user gave a bundle. What is worth saying is appended to @p notes, in order. False
 * with @p error at the first input that cannot be read; @p notes then hold what came before it.
 */
bool ReadInputs(const InputSettings& settings, const ProjectFindings& project, Inputs& inputs,
    QVector<InputNote>& notes, QString& error);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_INPUTS_INPUTSET_H
