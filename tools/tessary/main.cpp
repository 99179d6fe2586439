/*
 * Sets up the Qt application and its output streams, then runs the language server if the command
 * line selects it and the tool otherwise, turning exhausted memory into the failure status.
 */
#include "cli/exitstatus.h"
#include "cli/modes.h"
#include "cli/tool.h"
#include "lsp/server.h"
#include "util/compat.h"

#include <QCoreApplication>

#include <new>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessary"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSARY_VERSION));
    // Both streams live outside the try block, so that the handler can still write to err.
    QTextStream out(stdout);
    QTextStream err(stderr);
    Orvanta::Tessary::Tool::WriteUtf8(out);
    Orvanta::Tessary::Tool::WriteUtf8(err);
    try {
        using namespace Orvanta::Tessary::Tool;
        const QStringList arguments = QCoreApplication::arguments();
        // Null when no subcommand is found, hence the test before its id.
        if (const Mode* subcommand = Subcommand(arguments);
            subcommand && subcommand->id == ModeId::Lsp)
            return RunLsp(arguments, out, err);
        return Tool(out, err).Run(arguments);
    } catch (const std::bad_alloc&) {
        // Whatever reached stdout before is incomplete; the status says so.
        err << "\ntessary: out of memory; the output is incomplete\n";
        err.flush();
        return Orvanta::Tessary::Tool::Failure;
    }
}
