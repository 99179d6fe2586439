#include "gather/scan/javascript.h"

#include "gather/scan/jsreferences.h"

#include <limits>

namespace Orvanta::Tessary::Tool::Scan {

References ScanJavaScript(QStringView text, bool module)
{
    const Js::Tokens tokens(text);
    References references;
    Js::Dialect dialect;
    // .import and .pragma belong to the scripts that QML loads; a module cannot hold them.
    dialect.directives = !module;
    Js::ReferenceFinder finder(text, tokens, dialect, references);
    finder.Scan(0, std::numeric_limits<int>::max(), Js::Context());
    return references;
}

} // namespace Orvanta::Tessary::Tool::Scan
