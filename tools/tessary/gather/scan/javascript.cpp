#include "gather/scan/javascript.h"

#include "gather/scan/jsreferences.h"

namespace Orvanta::Tessary::Tool::Scan {

References ScanJavaScript(QStringView text, bool module)
{
    const Js::Tokens tokens = Js::Tokenize(text);
    References references;
    Js::Dialect dialect;
    // .import and .pragma belong to the scripts that QML loads; a module cannot hold them.
    dialect.directives = !module;
    Js::ReferenceFinder finder(text, tokens, dialect, references);
    finder.Scan(0, int(tokens.size()), Js::Context());
    return references;
}

} // namespace Orvanta::Tessary::Tool::Scan
