#include "gather/scan/javascript.h"

#include "gather/scan/jsreferences.h"

#include <limits>

namespace Orvanta::Tessary::Tool::Scan {

namespace {

References Scan(const Js::Tokens& tokens, bool module)
{
    References references;
    Js::Dialect dialect;
    // .import and .pragma belong to the scripts that QML loads; a module cannot hold them.
    dialect.directives = !module;
    Js::ReferenceFinder finder(tokens, dialect, references);
    finder.Scan(0, std::numeric_limits<int>::max(), Js::Context());
    return references;
}

} // namespace

References ScanJavaScript(QStringView text, bool module)
{
    return Scan(Js::Tokens(text), module);
}

References ScanJavaScript(const TextWindows& text, bool module)
{
    return Scan(Js::Tokens(text), module);
}

} // namespace Orvanta::Tessary::Tool::Scan
