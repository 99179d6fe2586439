#ifndef TESSARY_TOOL_SCAN_REFERENCE_H
#define TESSARY_TOOL_SCAN_REFERENCE_H

// What every scanner gives: references, each with its kind and offset, and the lines and columns
// worked out from those. The scanners themselves are their own files beside it.

#include "gather/scan/textwindows.h"

#include <QString>
#include <QStringView>
#include <QVector>

namespace Orvanta::Tessary::Tool::Scan {

/** What kind of text made a reference. The resolver chooses its rules by it. */
enum class Kind {
    // QML
    Url, // the string value of a property or binding
    ResolvedUrl, // Qt.resolvedUrl("...")
    ImportDirectory, // import "dir" [as X]
    ImportScript, // import "file.js" as X
    ImportModule, // import A.B [1.0] [as X]; the value is "A.B"
    Type, // a type used by name; the value is "Foo", or "D.Foo" with its import qualifier
    InlineComponent, // component X: Y { }; the value is "X", a type that the file defines itself
    // JavaScript, in .js and .mjs files and inside QML
    ScriptImport, // .import "f.js" as X, or .import A.B [1.0] as X (then the value is "A.B")
    Include, // Qt.include("f.js")
    ModuleImport, // import ... from "./f.mjs", import "./f.mjs", export ... from, import("...")
    String, // any other string literal that may name a file
    ModuleComponent, // Qt.createComponent("A.B", "Foo"): the value is "A.B", the name "Foo" if
                     // given
    // qmldir
    QmldirType, // Foo 1.0 Foo.qml, with singleton and internal entries; the value is the file
    QmldirScript, // Name 1.0 file.js; the value is the file
    QmldirPlugin, // plugin name [path]: a binary, always external; the value is the name
    QmldirTypeInfo, // typeinfo file.qmltypes; the value is the file
    QmldirModule, // module A.B; the value is "A.B"
    QmldirDepends, // depends A.B [version], and import A.B [version]; the value is "A.B"
    // HTML and CSS
    HtmlAttribute, // src, href, poster, data and each candidate of srcset
    CssUrl, // url(...)
    CssImport, // @import "x.css" and @import url(x.css)
    // Qt style sheets
    QssUrl, // url(...) and @import: a resource when it says ":/" or "qrc:", else a disk file
};

/** How sure the text is that the reference names a file. */
enum class Certainty {
    Certain, // the context makes it a resource: a URL property, an import, an attribute...
    Unverified, // a path-like literal in a context that may not be a path
    Computed, // built at run time; the value is a pattern, with '*' for each part made at run time
};

/** One reference that a scanner found in a text. */
struct Reference {
    Kind kind = Kind::String;
    Certainty certainty = Certainty::Certain;
    QString value; // as the resolver needs it: escapes decoded, quotes and blanks around it removed
    QString name; // an import's qualifier ("as X"), or a qmldir entry's type or script name
    QString version; // an import's or a qmldir entry's version, when the text gives one
    bool singleton = false; // a qmldir singleton entry
    bool internal = false; // a qmldir internal entry
    bool module = false; // a script import that names a module, not a file
    bool icon = false; // the value of an icon property: a bare word there names a theme icon
    // A literal bound to a property of an object whose type the document uses but does not
    // define: that type as written ("Kirigami.Icon") and the property ("source", "icon.name"), so
    // that the walk can judge the literal by what the type's description declares. The name alone
    // judged it here; where the document declares the property itself, both stay empty.
    QString objectType;
    QString property;
    // A bare word that the property's name alone leaves out: a reference only when the property's
    // declared type takes a URL or an icon.
    bool untyped = false;
    // A page pushed on a callee that resolves it against a base of its own, which the text does
    // not show.
    bool calleeBase = false;
    qsizetype offset = 0; // where the value begins in the text: after an opening quote, if any
    int line = 0; // 1-based, set by Locate()
    int column = 0; // 1-based, in UTF-16 code units, set by Locate()
};

using References = QVector<Reference>;

/** Sets the line and column of every reference from its offset into @p text, in one pass. */
void Locate(QStringView text, References& references);

/** The same of a text read a window at a time. */
void Locate(const TextWindows& text, References& references);

/** The value of a hexadecimal digit, or -1, for the scanners' escapes. */
int HexValue(QChar c);

/** Appends the character @p code, as a surrogate pair where UTF-16 needs one. */
void AppendCodePoint(QString& to, char32_t code);

} // namespace Orvanta::Tessary::Tool::Scan

#endif // TESSARY_TOOL_SCAN_REFERENCE_H
