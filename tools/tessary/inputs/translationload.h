#ifndef TESSARY_TOOL_INPUTS_TRANSLATIONLOAD_H
#define TESSARY_TOOL_INPUTS_TRANSLATIONLOAD_H

// QTranslator::load() names a .qm file in parts that Qt completes and falls back from at run time;
// what the scan of C++ makes of a call. The scan itself is inputs/sourcescan.h's.

#include <QString>
#include <QStringList>

namespace Orvanta::Tessary::Tool {

/**
 * Whether the end of @p statement, C++ read so far with each string literal written as "", stands
 * among the arguments of a load() call: a folder given there is where a translator looks, no
 * resource of its own.
 */
bool InLoadCall(const QString& statement);

/**
 * The wildcards over "qrc:/" URLs of what the load() call of @p statement, whose literals are
 * @p literals in their order, may load from a resource folder: every name that Qt tries for
 * load(locale, filename, prefix, directory, suffix) and load(filename, directory, delimiters,
 * suffix), the parts completed at run time as '*'. Empty when the call names no resource folder.
 */
QStringList TranslationGlobs(const QString& statement, const QStringList& literals);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_INPUTS_TRANSLATIONLOAD_H
