/*
 * Sets up the Qt application and its two text streams, runs the tool on the arguments and returns
 * its exit status. A std::bad_alloc that leaves the run becomes a message and the Failure status.
 */
#include "cli/exitstatus.h"
#include "cli/tool.h"
#include "util/compat.h"

#include <QCoreApplication>

#include <new>

int main(int argc, char* argv[])
{
    // Comes first, because arguments() needs an application object.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessary"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSARY_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    Orvanta::Tessary::Tool::WriteUtf8(out);
    Orvanta::Tessary::Tool::WriteUtf8(err);
    try {
        return Orvanta::Tessary::Tool::Tool(out, err).Run(QCoreApplication::arguments());
    } catch (const std::bad_alloc&) {
        // Whatever reached stdout before is incomplete; the status says so.
        err << "\ntessary: out of memory; the output is incomplete\n";
        err.flush();
        return Orvanta::Tessary::Tool::Failure;
    }
}
