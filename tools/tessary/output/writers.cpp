/*
 * Picks an output format by name and runs its writer, either on the caller's stream or on a file
 * that is committed at the end. The Formats() table drives it all: FindFormat() and FormatNames()
 * both walk it, so a new entry there is at once selectable and named. Messages gather in the
 * caller's list and are not printed here.
 */
#include "output/writers.h"

#include "output/writers_p.h"
#include "util/compat.h"
#include "util/text.h"
#include "util/verifiedfile.h"

namespace Orvanta::Tessary::Tool {

namespace {

// The output, written whole under a temporary name and renamed into place, so that a reader never
// sees half of it.
bool WriteFile(const Format& format, const ReportContent& content, const OutputSettings& settings,
    QStringList& said)
{
    VerifiedFile file(settings.outputFile);
    QString reason;
    if (!file.Open(reason)) {
        said.append(
            QStringLiteral("cannot write '%1': %2").arg(Printable(settings.outputFile), reason));
        return false;
    }
    // The stream writes to the file's device, so this comes after Open() has succeeded.
    QTextStream stream(&file.Device());
    WriteUtf8(stream);
    // These lines are added before the commit, so when that fails its reason still comes last.
    said += format.write(content, settings, stream);
    // QTextStream buffers its text; without the flush, the tail of the report could still be in
    // the buffer when the file is committed.
    stream.flush();
    // A write that the stream saw fail failed on the device too, and the commit says so.
    if (!file.Commit(reason)) {
        said.append(
            QStringLiteral("cannot write '%1': %2").arg(Printable(settings.outputFile), reason));
        return false;
    }
    return true;
}

} // namespace

const QVector<Format>& Formats()
{
    // Built on the first call and kept until the program ends, which keeps the pointers from
    // FindFormat() valid. The order here is also the order of FormatNames().
    static const QVector<Format> formats {
        { "tree", "Each root with what it refers to indented below it, depth first.", Needs::Graph,
            WriteTree },
        { "list", "The gathered paths, one per line; the unused ones on stderr.", Needs::Graph,
            WriteList },
        { "json", "The whole graph as one JSON object.", Needs::Graph, WriteJson },
        { "dot", "The graph as a Graphviz digraph.", Needs::Graph, WriteDot },
        { "sarif", "The problems as a SARIF 2.1.0 log, for code-scanning services.", Needs::Graph,
            WriteSarif },
        // The page always shows what is unused, with its bytes.
        { "codeclimate", "The problems as a Code Climate report, for GitLab's Code Quality.",
            Needs::Graph, WriteCodeClimate },
        { "html", "One page that shows the sizes as a treemap, the tree and the problems.",
            Needs::Bundle, WriteHtml },
    };
    return formats;
}

// The match is exact and case-sensitive: "json" is found, "JSON" gives null.
const Format* FindFormat(const QString& name)
{
    for (const Format& format : Formats()) {
        if (name == QLatin1String(format.name))
            return &format;
    }
    return nullptr;
}

QString FormatNames()
{
    QStringList names;
    for (const Format& format : Formats())
        names.append(QLatin1String(format.name));
    // Taken off so that "or" can stand before it: "tree, list, json, dot, sarif, codeclimate or
    // html". takeLast() needs a list that isn't empty, so the table must keep at least one format.
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

bool WriteReport(const OutputSettings& settings, const ReportContent& content, QTextStream& out,
    QStringList& said)
{
    const Format* format = FindFormat(settings.format);
    // Checked before the output file is opened, so a mistyped format leaves that file alone.
    if (!format) {
        said.append(QStringLiteral("unknown format '%1'").arg(Printable(settings.format)));
        return false;
    }
    if (!settings.outputFile.isEmpty())
        return WriteFile(*format, content, settings, said);
    said += format->write(content, settings, out);
    return true;
}

QString OutputError(const QTextStream& stream)
{
    // Null for a stream that writes to a string, which then gets the general message.
    const QIODevice* device = stream.device();
    return device && !device->errorString().isEmpty() ? device->errorString()
                                                      : QStringLiteral("write failed");
}

} // namespace Orvanta::Tessary::Tool
