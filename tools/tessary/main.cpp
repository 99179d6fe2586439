#include "compat.h"
#include "tool.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessary"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSARY_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    Orvanta::Tessary::Tool::WriteUtf8(out);
    Orvanta::Tessary::Tool::WriteUtf8(err);
    return Orvanta::Tessary::Tool::Tool(out, err).Run(QCoreApplication::arguments());
}
