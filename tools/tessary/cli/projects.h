#ifndef TESSARY_TOOL_PROJECTINPUT_H
#define TESSARY_TOOL_PROJECTINPUT_H

#include "cli/options.h"
#include "inputs/project.h"
#include "model/graph.h"

#include <QTextStream>

namespace Orvanta::Tessary::Tool {

/** A resource URL as a wildcard that matches it alone. */
QString Escaped(const QString& url);

/**
 * Looks into every --project and --build-dir of @p options, says what is worth saying on @p err
 * (and with --verbose what was found), and adds what was found to @p options: the .qrc files to
 * read, the folders that they may read under, and the resources that code uses. False with
 * @p error when a folder cannot be read, or when nothing is left to walk.
 */
bool ApplyProjects(Options& options, ProjectFindings& findings, QString& error, QTextStream& err);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_PROJECTINPUT_H
