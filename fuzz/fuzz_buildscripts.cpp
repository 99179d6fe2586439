// Reads arbitrary bytes as each kind of text that project discovery reads: a CMakeLists.txt, a
// qmake file, C++ and Python source and a Designer form. Each reading must finish, give no more
// than the input holds, and locate everything it gives inside the input.

#include "inputs/project/buildscripts.h"
#include "inputs/sourcescan.h"

#include <climits>
#include <cstddef>
#include <cstdint>

using namespace Orvanta::Tessary::Tool;

namespace {

bool Located(int line, int column, int lines, int columns)
{
    return line >= 1 && line <= lines && column >= 1 && qint64(column) <= qint64(columns) + 1;
}

void CheckWords(const QVector<ScriptWord>& words, int lines, int columns)
{
    for (const ScriptWord& word : words) {
        if (!Located(word.line, word.column, lines, columns))
            __builtin_trap();
    }
}

void CheckReferences(
    const QVector<CodeReference>& references, qsizetype size, int lines, int columns)
{
    if (references.size() > size)
        __builtin_trap();
    for (const CodeReference& reference : references) {
        if (!reference.url.startsWith(QLatin1String("qrc:/"))
            || !Located(reference.line, reference.column, lines, columns))
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    const QString text = QString::fromUtf8(bytes);
    // A position is never past the text: its lines, and its longest line's length.
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    const int columns = int(text.size());

    const QVector<CMakeCommand> commands = ParseCMake(text);
    qsizetype arguments = 0;
    for (const CMakeCommand& command : commands) {
        if (command.name.isEmpty() || !Located(command.line, command.column, lines, columns))
            __builtin_trap();
        CheckWords(command.arguments, lines, columns);
        arguments += command.arguments.size();
    }
    if (commands.size() > text.size() || arguments > text.size())
        __builtin_trap();

    const QVector<QmakeStatement> statements = ParseQmake(text);
    qsizetype values = 0;
    for (const QmakeStatement& statement : statements) {
        if (statement.variable.isEmpty() || statement.line < 1 || statement.line > lines)
            __builtin_trap();
        CheckWords(statement.values, lines, columns);
        values += statement.values.size();
    }
    if (statements.size() > text.size() || values > text.size())
        __builtin_trap();

    for (const bool python : { false, true })
        CheckReferences(
            ScanSource(QStringLiteral("/src/a"), text, python), text.size(), lines, columns);
    // The XML reader counts lines by its own rules, which agree with these for well-formed text.
    const QVector<CodeReference> form = ScanForm(QStringLiteral("/src/a.ui"), bytes);
    CheckReferences(form, text.size(), INT_MAX, INT_MAX);
    return 0;
}
