/*
 * Runs the diff subcommand from its own small command line to its exit status. The arguments are
 * parsed and checked first, then both reports are read, and only when both are good is the
 * comparison written, as JSON or as text. Complaints go to err, the help and the comparison to
 * out.
 */
#include "cli/diff.h"

#include "cli/exitstatus.h"
#include "cli/modes.h"
#include "cli/options.h"
#include "output/comparison.h"
#include "util/text.h"

#include <QCommandLineParser>
#include <QJsonDocument>

namespace Orvanta::Tessary::Tool {

int RunDiff(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    // Only parse() is called, not process(), so a bad option or --help comes back here as a status
    // instead of ending the program.
    QCommandLineParser parser;
    parser.setApplicationDescription(DescriptionOf(ModeId::Diff));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption format(QStringLiteral("format"),
        QStringLiteral("Output format: text or json."), QStringLiteral("FORMAT"),
        QStringLiteral("text"));
    parser.addOption(format);
    parser.addPositionalArgument(QStringLiteral("diff"), QStringLiteral("The diff command."));
    parser.addPositionalArgument(QStringLiteral("OLD"), QStringLiteral("The earlier report."));
    parser.addPositionalArgument(QStringLiteral("NEW"), QStringLiteral("The later report."));
    if (!parser.parse(arguments)) {
        err << "tessary: "
            << RefusedCommandLine(
                   parser, { help, format }, arguments, QStringLiteral("tessary diff --help"))
            << '\n';
        return BadUsage;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText();
        return Success;
    }
    // The word diff is itself the first positional argument: diff a.json b.json gives three, and
    // mid(1) leaves the two files.
    const QStringList files = parser.positionalArguments().mid(1);
    const QString formatName = parser.value(format);
    if (files.size() != 2
        || (formatName != QLatin1String("text") && formatName != QLatin1String("json"))) {
        err << "tessary: usage: tessary diff [--format text|json] OLD.json NEW.json\n";
        return BadUsage;
    }
    QJsonObject before;
    QJsonObject after;
    QString error;
    // The || stops at the first report that fails, so error speaks of that file alone.
    if (!ReadJsonReport(files.at(0), before, error) || !ReadJsonReport(files.at(1), after, error)) {
        err << "tessary: " << Printable(error) << '\n';
        return BadUsage;
    }
    if (formatName == QLatin1String("json"))
        out << QJsonDocument(DiffJson(before, after)).toJson(QJsonDocument::Indented);
    else
        WriteDiffText(before, after, out);
    // A write error may show only once the buffer is flushed, so the status is read afterwards.
    out.flush();
    return out.status() == QTextStream::Ok ? Success : Failure;
}

} // namespace Orvanta::Tessary::Tool
