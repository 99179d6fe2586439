#ifndef TESSARY_TOOL_PROJECT_QUICKTESTS_H
#define TESSARY_TOOL_PROJECT_QUICKTESTS_H

// A Qt Quick Test's main runs QML test files from disk, which no bundle lists: what a project's
// discovery takes for the roots of such a test.

#include <QString>
#include <QStringList>

namespace Orvanta::Tessary::Tool {

/**
 * The tst_*.qml files, absolute, that the QUICK_TEST_MAIN() of @p file (whose text is @p text)
 * runs: those under the folder that QUICK_TEST_SOURCE_DIR names, as the nearest of @p scripts
 * above @p file defines it relative to its own folder, or else under @p file's folder, which a
 * test is run from. Nothing outside @p confinement; empty when the text has no such main.
 */
QStringList QuickTestFiles(const QString& file, const QString& text, const QStringList& scripts,
    const QString& confinement);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_PROJECT_QUICKTESTS_H
