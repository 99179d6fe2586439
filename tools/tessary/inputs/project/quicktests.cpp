#include "inputs/project/quicktests.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace Orvanta::Tessary::Tool {

namespace {

// A test folder holds a few dozen test files; more is a tree that is no test's.
constexpr qsizetype maxTestFiles = 1024;

// The folder that a build script's QUICK_TEST_SOURCE_DIR names, when it names one under the
// script's own folder or the project's @p top: ${CMAKE_CURRENT_SOURCE_DIR}/qml, $$PWD,
// ${PROJECT_SOURCE_DIR}/tests; empty when it defines none.
QString DefinedFolder(const QString& script, const QString& top, bool& defined)
{
    QFile in(script);
    defined = false;
    if (QFileInfo(script).size() > (qint64(1) << 20) || !in.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(in.readAll());
    if (!text.contains(QLatin1String("QUICK_TEST_SOURCE_DIR")))
        return QString();
    defined = true;
    static const QRegularExpression definition(QStringLiteral(
        "QUICK_TEST_SOURCE_DIR=[\\\\\"']*(?:\\$\\{CMAKE_CURRENT_(?:SOURCE|LIST)_DIR\\}|"
        "\\$\\$(?:PWD|_PRO_FILE_PWD_|\\{PWD\\})|(\\$\\{(?:PROJECT|CMAKE)_SOURCE_DIR\\}))"
        "([^\"'\\\\\\s)]*)"));
    const QRegularExpressionMatch match = definition.match(text);
    if (!match.hasMatch())
        return QString();
    const QString base = match.captured(1).isEmpty() ? QFileInfo(script).absolutePath() : top;
    return QDir::cleanPath(base + match.captured(2));
}

} // namespace

QStringList QuickTestFiles(const QString& file, const QString& text, const QStringList& scripts,
    const QString& confinement)
{
    static const QRegularExpression main(
        QStringLiteral("^[ \\t]*QUICK_TEST_(?:OPENGL_)?MAIN(?:_WITH_SETUP)?\\s*\\("),
        QRegularExpression::MultilineOption);
    if (!text.contains(QLatin1String("QUICK_TEST_")) || !main.match(text).hasMatch())
        return {};
    // The nearest script above the source that defines the folder says which.
    const QString source = QFileInfo(file).absolutePath();
    QString folder = source;
    QString nearest;
    // The project's own folder is its first script's, which is read first.
    const QString top = scripts.isEmpty() ? source : QFileInfo(scripts.constFirst()).absolutePath();
    for (const QString& script : scripts) {
        const QString scriptFolder = QFileInfo(script).absolutePath();
        if (!(source == scriptFolder || source.startsWith(scriptFolder + QLatin1Char('/')))
            || scriptFolder.size() <= nearest.size())
            continue;
        bool defined = false;
        const QString named = DefinedFolder(script, top, defined);
        if (defined) {
            nearest = scriptFolder;
            folder = named.isEmpty() ? source : named;
        }
    }
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    QString root = QFileInfo(confinement).canonicalFilePath();
    if (root.isEmpty() && !confinement.isEmpty())
        root = QDir::cleanPath(QFileInfo(confinement).absoluteFilePath());
    if (canonical.isEmpty()
        || (!root.isEmpty() && canonical != root && !canonical.startsWith(root + QLatin1Char('/'))))
        return {};
    QStringList files;
    QDirIterator it(
        canonical, { QStringLiteral("tst_*.qml") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext() && files.size() < maxTestFiles)
        files.append(QDir::cleanPath(it.next()));
    files.sort();
    return files;
}

} // namespace Orvanta::Tessary::Tool
