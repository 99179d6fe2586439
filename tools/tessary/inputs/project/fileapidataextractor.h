#ifndef TESSARY_TOOL_FILEAPIDATAEXTRACTOR_H
#define TESSARY_TOOL_FILEAPIDATAEXTRACTOR_H

// What CMake's File API reply says about the project's targets, as the one build model that
// every reader fills, and what each executable bundles through the libraries that it links.

#include "inputs/project/buildmodel.h"
#include "inputs/project/fileapiparser.h"

#include <QStringList>
#include <QVector>

namespace Orvanta::Tessary::Tool {

namespace FileApi {

/**
 * Fills @p model from @p codemodel, read from the build in @p buildDir, with the tests that
 * @p tests list marked: each of the project's targets (not those that CMake itself
 * provides) with its kind, folder, script, sources, artifacts, links and .qrc files. The
 * generated sources and .qrc files go to BuildModel::madeFiles. What could not be made
 * sense of is said in @p notes.
 */
void ExtractModel(const Codemodel& codemodel, const QString& buildDir,
    const QVector<TestCommand>& tests, BuildModel& model, QStringList& notes);

/**
 * The .qrc file that Qt's qt_add_resources() wrote and compiled into @p source, one of a
 * target's generated sources: "qrc_NAME.cpp" under a ".rcc" (Qt 6.4) or ".qt/rcc" folder is
 * rcc's output for "NAME.qrc" beside it. Empty for any other source.
 */
QString GeneratedQrcOf(const QString& source);

} // namespace FileApi

/** The .qrc files that one executable bundles. */
struct ExecutableBundle {
    QString executable; ///< the target's name
    QStringList generated; ///< those that the build writes, in the order found
    QStringList listed; ///< those of the project's own, in the order found
};

/**
 * For each executable of @p model, the .qrc files of its own and of every library that it links,
 * directly or through other libraries: static, shared, object and interface libraries, whose
 * resources are loaded with it. A module library is loaded by the program when it chooses, and
 * another executable is no part of it, so links to either are not followed. Which files are
 * generated is BuildModel::madeFiles'.
 */
QVector<ExecutableBundle> ExecutableBundles(const BuildModel& model);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_FILEAPIDATAEXTRACTOR_H
