#include "gather/scan/jsreferences.h"

#include <vector>

namespace Orvanta::Tessary::Tool::Scan::Js {

namespace {

// Capitalised names that the engine provides itself. FindType() takes a capitalised name before a
// dot, or after instanceof, for a type, so without this list Math.max() or x instanceof Array
// would be reported as a type reference, and as a certain one.
const QLatin1String EngineGlobals[] = {
    QLatin1String("Qt"),
    QLatin1String("Math"),
    QLatin1String("JSON"),
    QLatin1String("Date"),
    QLatin1String("Object"),
    QLatin1String("Array"),
    QLatin1String("String"),
    QLatin1String("Number"),
    QLatin1String("Boolean"),
    QLatin1String("RegExp"),
    QLatin1String("Promise"),
    QLatin1String("Map"),
    QLatin1String("Set"),
    QLatin1String("WeakMap"),
    QLatin1String("WeakSet"),
    QLatin1String("WeakRef"),
    QLatin1String("Symbol"),
    QLatin1String("BigInt"),
    QLatin1String("Proxy"),
    QLatin1String("Reflect"),
    QLatin1String("Intl"),
    QLatin1String("Function"),
    QLatin1String("Error"),
    QLatin1String("EvalError"),
    QLatin1String("RangeError"),
    QLatin1String("ReferenceError"),
    QLatin1String("SyntaxError"),
    QLatin1String("TypeError"),
    QLatin1String("URIError"),
    QLatin1String("AggregateError"),
    QLatin1String("ArrayBuffer"),
    QLatin1String("SharedArrayBuffer"),
    QLatin1String("DataView"),
    QLatin1String("Atomics"),
    QLatin1String("Int8Array"),
    QLatin1String("Uint8Array"),
    QLatin1String("Uint8ClampedArray"),
    QLatin1String("Int16Array"),
    QLatin1String("Uint16Array"),
    QLatin1String("Int32Array"),
    QLatin1String("Uint32Array"),
    QLatin1String("Float32Array"),
    QLatin1String("Float64Array"),
    QLatin1String("BigInt64Array"),
    QLatin1String("BigUint64Array"),
    QLatin1String("FinalizationRegistry"),
    QLatin1String("Infinity"),
    QLatin1String("NaN"),
    QLatin1String("XMLHttpRequest"),
};

// Reserved words that end the expression before them; the value keywords are left out.
const QLatin1String Keywords[] = {
    QLatin1String("break"),
    QLatin1String("case"),
    QLatin1String("catch"),
    QLatin1String("class"),
    QLatin1String("const"),
    QLatin1String("continue"),
    QLatin1String("debugger"),
    QLatin1String("default"),
    QLatin1String("delete"),
    QLatin1String("do"),
    QLatin1String("else"),
    QLatin1String("export"),
    QLatin1String("extends"),
    QLatin1String("finally"),
    QLatin1String("for"),
    QLatin1String("function"),
    QLatin1String("if"),
    QLatin1String("import"),
    QLatin1String("in"),
    QLatin1String("instanceof"),
    QLatin1String("let"),
    QLatin1String("new"),
    QLatin1String("of"),
    QLatin1String("return"),
    QLatin1String("switch"),
    QLatin1String("throw"),
    QLatin1String("try"),
    QLatin1String("typeof"),
    QLatin1String("var"),
    QLatin1String("void"),
    QLatin1String("while"),
    QLatin1String("with"),
    QLatin1String("yield"),
    QLatin1String("await"),
};

// Functions whose arguments are text for people. OnOpenParenthesis() looks here for a bare call,
// one without a receiver, and gives its level the purpose Display, so that a string such as "Save
// a.png" inside it is not taken for a file.
const QLatin1String TranslationFunctions[] = {
    QLatin1String("qsTr"),
    QLatin1String("qsTranslate"),
    QLatin1String("qsTrId"),
    QLatin1String("qsTrNoOp"),
    QLatin1String("qsTranslateNoOp"),
    QLatin1String("qsTrIdNoOp"),
    QLatin1String("QT_TR_NOOP"),
    QLatin1String("QT_TRANSLATE_NOOP"),
    QLatin1String("QT_TRANSLATE_NOOP3"),
    QLatin1String("QT_TRID_NOOP"),
    QLatin1String("print"),
};

// Methods of String whose arguments are text to look for or to insert, not names of files.
const QLatin1String StringMethods[] = {
    QLatin1String("replace"),
    QLatin1String("replaceAll"),
    QLatin1String("endsWith"),
    QLatin1String("startsWith"),
    QLatin1String("indexOf"),
    QLatin1String("lastIndexOf"),
    QLatin1String("includes"),
    QLatin1String("split"),
    QLatin1String("match"),
    QLatin1String("search"),
    QLatin1String("arg"),
    QLatin1String("concat"),
    QLatin1String("padStart"),
    QLatin1String("padEnd"),
    QLatin1String("localeCompare"),
};

// The first argument tells a request's open(method, url) from other methods named open:
// EmitLiteral() looks it up here, and only after a match does it take the second argument for a
// URL.
const QLatin1String HttpMethods[] = {
    QLatin1String("GET"),
    QLatin1String("POST"),
    QLatin1String("PUT"),
    QLatin1String("DELETE"),
    QLatin1String("HEAD"),
    QLatin1String("PATCH"),
    QLatin1String("OPTIONS"),
};

// Compares with the entries one by one, which is enough for the lists it is used on: they are
// consulted only for a bare call's name or for the first argument of open().
template <std::size_t N> bool OneOf(QStringView text, const QLatin1String (&list)[N])
{
    for (const QLatin1String& entry : list) {
        if (Equals(text, entry))
            return true;
    }
    return false;
}

// One of the lists above, by length: the finder asks the longer lists about nearly every name,
// and a name need only be compared with the few words of its own length.
class WordList {
public:
    // Sorts the words into buckets indexed by their length, growing the table as longer words turn
    // up. The longest of Keywords, "instanceof", has 10 characters, so that table ends with 11
    // buckets, from 0 to 10.
    template <std::size_t N> explicit WordList(const QLatin1String (&list)[N])
    {
        for (const QLatin1String& word : list) {
            const std::size_t length = std::size_t(word.size());
            if (byLength.size() <= length)
                byLength.resize(length + 1);
            byLength[length].push_back(word);
        }
    }

    bool Contains(QStringView text) const
    {
        const std::size_t length = std::size_t(text.size());
        // A name longer than the longest word has no bucket, so this test must come before the
        // bucket is indexed. A length between two words' lengths finds an empty bucket and falls
        // through to false.
        if (length >= byLength.size())
            return false;
        for (const QLatin1String& word : byLength[length]) {
            if (Equals(text, word))
                return true;
        }
        return false;
    }

private:
    std::vector<std::vector<QLatin1String>> byLength;
};

const WordList& KeywordList()
{
    // Built once, on the first call, and kept for the life of the program; the two functions below
    // work the same way.
    static const WordList list(Keywords);
    return list;
}

const WordList& EngineGlobalList()
{
    static const WordList list(EngineGlobals);
    return list;
}

const WordList& StringMethodList()
{
    static const WordList list(StringMethods);
    return list;
}

bool HasLetterOrDigit(const QString& value)
{
    for (const QChar c : value) {
        if (c.isLetterOrNumber())
            return true;
    }
    return false;
}

// "Page.qml", "pages/*.qml", but not ".qml" alone, which string operations look for.
bool NamesQmlFile(QStringView value)
{
    return value.size() > 4 && EndsWith(value, QLatin1String(".qml"))
        && value.at(value.size() - 5) != QLatin1Char('/');
}

// Neighbouring run-time parts make a single "*", so a + b yields one star rather than two, and
// patterns that mean the same are spelled the same.
void AppendStar(QString& out)
{
    if (!out.endsWith(QLatin1Char('*')))
        out.append(QLatin1Char('*'));
}

// The %1..%99 and %L1 markers that QString::arg() fills in become run-time parts.
void AppendArgPattern(QStringView cooked, QString& out)
{
    // The text from plain up to i is ordinary text not yet copied; it is flushed when a marker is
    // found, and once more after the loop. With "%L12-%3.png", the first marker covers "%L12", "-"
    // is copied, "%3" makes the second star and ".png" is the rest, giving "*-*.png".
    qsizetype plain = 0;
    qsizetype i = 0;
    while (i < cooked.size()) {
        qsizetype digits = i + 1;
        if (cooked.at(i) == QLatin1Char('%') && digits < cooked.size()
            && cooked.at(digits) == QLatin1Char('L')) {
            ++digits;
        }
        // A percent sign that no digit follows, as in "100%" or "%L" alone, is no marker and stays
        // in the text.
        if (cooked.at(i) != QLatin1Char('%') || digits >= cooked.size()
            || !cooked.at(digits).isDigit()) {
            ++i;
            continue;
        }
        out.append(cooked.mid(plain, i - plain));
        AppendStar(out);
        i = digits + 1;
        // A marker takes two digits at most, so "%100" is the marker %10 followed by a plain "0",
        // which gives "*0".
        if (i < cooked.size() && cooked.at(i).isDigit())
            ++i;
        plain = i;
    }
    out.append(cooked.mid(plain, cooked.size() - plain));
}

} // namespace

bool IsEngineGlobal(QStringView name)
{
    return EngineGlobalList().Contains(name);
}

ReferenceFinder::ReferenceFinder(
    const Tokens& tokens, const Dialect& dialect, References& references)
    : tokens(tokens)
    , dialect(dialect)
    , references(references)
{
}

// Starts each region afresh, so that no chain, open bracket or clause limit carries over from an
// earlier call. The context describes where the region stands and goes into the base level, from
// which Push() derives the levels within.
void ReferenceFinder::Scan(int begin, int end, const Context& context)
{
    regionBegin = begin;
    regionEnd = end;
    substitutions = 0;
    clauseLimit = begin;
    levels.clear();
    Level base;
    base.display = context.display;
    base.url = context.url;
    base.icon = context.icon;
    base.listElement = context.listElement;
    levels.push_back(base);
    int index = begin;
    nextRelease = begin;
    // Handlers return the index to go on from, as a directive or an import clause takes several
    // tokens at once.
    while (InRegion(index)) {
        if (index >= nextRelease)
            ReleaseBehind(index);
        index = Step(index);
    }
    // Brackets that the region leaves open still hold chains. They are ended from the innermost
    // outwards, the base level last, so that a string at the region's end is reported too.
    while (!levels.empty()) {
        EndChain(levels.back());
        levels.pop_back();
    }
}

int ReferenceFinder::Step(int index)
{
    switch (tokens.at(index).type) {
    case TokenType::Identifier:
        return OnIdentifier(index);
    case TokenType::Number:
    case TokenType::Regex:
        OnValue(index);
        break;
    case TokenType::String:
    case TokenType::Template:
        OnLiteral(index);
        break;
    case TokenType::TemplateHead:
        OnTemplateHead(index);
        break;
    case TokenType::TemplateMiddle:
    case TokenType::TemplateTail:
        OnTemplateContinuation(index);
        break;
    case TokenType::Punctuator:
        return OnPunctuator(index);
    }
    return index + 1;
}

// Tells apart the roles a word can have. An import or export clause is parsed as a whole; a name
// after a dot continues the operand before it; a keyword ends the chain; other names are values
// known only at run time.
int ReferenceFinder::OnIdentifier(int index)
{
    const QStringView name = TextOf(index);
    const int previous = Previous(index);
    const bool member
        = IsPunctuator(previous, QLatin1String(".")) || IsPunctuator(previous, QLatin1String("?."));
    // After a dot, import and export are plain member names. The clause limit skips words that a
    // failed ParseModuleClause() has already read past, so that a run of such words is not parsed
    // again from each of them.
    if (!member && index >= clauseLimit
        && (Equals(name, QLatin1String("import")) || Equals(name, QLatin1String("export")))) {
        const int next = ParseModuleClause(index);
        if (next > index) {
            EndChain(levels.back());
            return next;
        }
    }
    if (dialect.qml && name.at(0).isUpper())
        FindType(index);
    Level& level = levels.back();
    // The dot has already turned the operand into a run-time part, or kept it for arg(), and set
    // awaiting; the name completes it. Returning here also keeps members such as map.delete or
    // x.default from being taken for keywords that end the chain.
    if (member) {
        level.awaiting = false;
        return index + 1;
    }
    if (KeywordList().Contains(name) || (dialect.qml && Equals(name, QLatin1String("as"))))
        EndChain(level);
    else
        OnValue(index);
    return index + 1;
}

// Reports a capitalised name as a type where it stands after instanceof or as, or before a dot and
// another name, as in Theme.color. A capitalised name standing alone, which may be a variable, is
// not reported.
void ReferenceFinder::FindType(int index)
{
    const int previous = Previous(index);
    if (IsPunctuator(previous, QLatin1String(".")) || IsPunctuator(previous, QLatin1String("?.")))
        return;
    const bool cast
        = Is(previous, QLatin1String("instanceof")) || Is(previous, QLatin1String("as"));
    const bool qualifies = IsPunctuator(index + 1, QLatin1String(".")) && IsIdentifier(index + 2);
    if (!cast && !qualifies)
        return;
    const QStringView name = TextOf(index);
    const qsizetype offset = tokens.at(index).start;
    // A module's qualifier is no type itself; the type is the name after it. With C as such a
    // qualifier, item as C.Button and C.Button.Right both report "C.Button", while C.Button in a
    // plain expression reports nothing, as neither a cast nor a further dot shows it to be a type.
    if (dialect.moduleQualifiers && dialect.moduleQualifiers->Contains(name)) {
        if (qualifies && TextOf(index + 2).at(0).isUpper()
            && (cast || IsPunctuator(index + 3, QLatin1String(".")))) {
            Add(Kind::Type, Certainty::Certain,
                name.toString() + QLatin1Char('.') + TextOf(index + 2).toString(), offset);
        }
        return;
    }
    // In Logic.run(), with Logic the name given to an imported script, the part before the dot is
    // that script and no type.
    if (dialect.scriptQualifiers && dialect.scriptQualifiers->Contains(name))
        return;
    if (!IsEngineGlobal(name))
        Add(Kind::Type, Certainty::Certain, name.toString(), offset);
}

// Brackets open and close levels; the remaining punctuators decide whether the current operand
// goes on, joins the chain, or ends it. Those not named here, such as ?, :, =, && and ;, end the
// chain, so both arms of c ? "a.png" : "b.png" are judged as chains of their own.
int ReferenceFinder::OnPunctuator(int index)
{
    const QStringView p = TextOf(index);
    if (p.size() == 1) {
        switch (p.at(0).unicode()) {
        case u'.':
            break;
        case u'(':
            OnOpenParenthesis(index);
            return index + 1;
        case u')':
        case u']':
        case u'}':
            OnClose();
            return index + 1;
        default:
            break;
        }
    }
    Level& level = levels.back();
    if (Equals(p, QLatin1String("+"))) {
        // After a complete operand, + joins: the operand is committed and the next token starts a
        // new one. Where an operand is still expected, + is a sign, and what follows it is a
        // number and no part of a path, so the operand becomes a run-time part.
        if (level.operand != Operand::None && !level.awaiting) {
            CommitOperand(level);
        } else {
            if (level.operand == Operand::None)
                BeginOperand(level, index);
            level.operand = Operand::Star;
            level.awaiting = true;
        }
    } else if (Equals(p, QLatin1String("-")) || Equals(p, QLatin1String("*"))
        || Equals(p, QLatin1String("/")) || Equals(p, QLatin1String("%"))
        || Equals(p, QLatin1String("**"))) {
        // Arithmetic swallows both sides into one run-time operand: awaiting makes the next value
        // part of this one instead of starting a new chain. In "p" + a * b, the product a * b is
        // thus one star and the value is "p*".
        if (level.operand == Operand::None)
            BeginOperand(level, index);
        level.operand = Operand::Star;
        level.awaiting = true;
    } else if (Equals(p, QLatin1String(".")) || Equals(p, QLatin1String("?."))) {
        if (dialect.directives && Equals(p, QLatin1String("."))
            && (index == regionBegin || tokens.at(index).newlineBefore)) {
            const int next = ParseDirective(index);
            if (next > index)
                return next;
        }
        // Before .arg( a literal or a pattern is kept as it is, since OnOpenParenthesis() turns it
        // into a pattern or leaves it one. Before another member it becomes a run-time part, as
        // the result is no longer the text itself.
        const bool arg
            = Is(index + 1, QLatin1String("arg")) && IsPunctuator(index + 2, QLatin1String("("));
        if (level.operand == Operand::Literal && !arg) {
            // The literal is the receiver of a method: it stands for itself, unless it is display
            // text, which EmitLiteral would drop anyway.
            if (!level.display) {
                QString scratch;
                const Token& literal = tokens.at(level.literal);
                const QStringView value = Cooked(tokens.Content(literal), scratch);
                // The token before the literal decides whether it stands in a URL position. For
                // the first operand of the chain that is chainPrevious; for a later one it is the
                // + just before the literal.
                EmitLiteral(level, value, literal.ContentStart(),
                    level.operands == 0 ? level.chainPrevious : level.literal - 1);
            }
            level.operand = Operand::Star;
        } else if ((level.operand == Operand::Pattern && !arg) || level.operand == Operand::Set) {
            level.operand = Operand::Star;
        } else if (level.operand == Operand::None) {
            BeginOperand(level, index);
            level.operand = Operand::Star;
        }
        level.awaiting = true;
    } else if (Equals(p, QLatin1String("["))) {
        // Directly after a complete operand the bracket is an index; otherwise it opens an array.
        // In ['a', 'b'][i] the first bracket's close leaves a Set, which this second bracket must
        // not overwrite, so that the chain can be tried with both values.
        if (level.operand != Operand::None && !level.awaiting) {
            // ['a', 'b'][i] is one of its elements.
            if (level.operand != Operand::Set || level.set.isEmpty())
                level.operand = Operand::Star;
            Push(LevelKind::Index, Purpose::Generic, index);
        } else {
            if (level.operand == Operand::None)
                BeginOperand(level, index);
            level.operand = Operand::Star;
            level.awaiting = false;
            // In a property that takes URLs, an array that makes up the start of the region is a
            // list of URLs, so its elements are in URL position too. An array that is indexed at
            // once is not such a list: it stands for one of its elements, which its candidates
            // record.
            const bool urlList = level.url && level.kind == LevelKind::Base && index == regionBegin;
            int first = -1;
            QStringList candidates = FiniteCandidates(index, true, first);
            Push(LevelKind::Array, Purpose::Generic, index);
            levels.back().urlList = urlList && candidates.isEmpty();
            SetCandidates(levels.back(), std::move(candidates), first);
        }
    } else if (Equals(p, QLatin1String("{"))) {
        // The choice matters for what lies inside: a block passes the URL context on to its return
        // statements, while an object literal is a value whose strings do not inherit it.
        if (OpensBlock(index)) {
            EndChain(level);
            Push(LevelKind::Block, Purpose::Generic, index);
        } else {
            if (level.operand == Operand::None)
                BeginOperand(level, index);
            level.operand = Operand::Star;
            level.awaiting = false;
            Push(LevelKind::Object, Purpose::Generic, index);
        }
    } else if (Equals(p, QLatin1String(","))) {
        // The chain must end before the count goes up, as EmitLiteral() and EmitComputed() read
        // level.argument to know which argument the chain was.
        EndChain(level);
        ++level.argument;
    } else if (Equals(p, QLatin1String("++")) || Equals(p, QLatin1String("--"))) {
        // Neither ends an operand nor starts one that a string could join.
    } else {
        EndChain(level);
    }
    return index + 1;
}

// Judges by the token before the brace. After the words listed, as in return {, an object follows;
// after other words, such as else, try or a class name, a block does. After punctuators other than
// the five below, such as =, ( or a comma, it is an object.
bool ReferenceFinder::OpensBlock(int index) const
{
    const int previous = Previous(index);
    if (previous < 0)
        return true;
    const Token& token = tokens.at(previous);
    if (token.type == TokenType::Identifier) {
        return !(Is(previous, QLatin1String("return")) || Is(previous, QLatin1String("typeof"))
            || Is(previous, QLatin1String("case")) || Is(previous, QLatin1String("in"))
            || Is(previous, QLatin1String("of")) || Is(previous, QLatin1String("new"))
            || Is(previous, QLatin1String("void")) || Is(previous, QLatin1String("throw"))
            || Is(previous, QLatin1String("yield")) || Is(previous, QLatin1String("await"))
            || Is(previous, QLatin1String("delete")) || Is(previous, QLatin1String("instanceof")));
    }
    if (token.type != TokenType::Punctuator)
        return false;
    return IsPunctuator(previous, QLatin1String(")")) || IsPunctuator(previous, QLatin1String("=>"))
        || IsPunctuator(previous, QLatin1String(";")) || IsPunctuator(previous, QLatin1String("{"))
        || IsPunctuator(previous, QLatin1String("}"));
}

// Makes the token part of a run-time operand. After an operator that awaits a value it joins the
// operand already begun, as b does in a * b.
void ReferenceFinder::OnValue(int index)
{
    Level& level = levels.back();
    if (level.operand != Operand::None && !level.awaiting) {
        // Two operands side by side: the statement before ended without a semicolon.
        EndChain(level);
    }
    if (level.operand == Operand::None)
        BeginOperand(level, index);
    level.operand = Operand::Star;
    level.awaiting = false;
}

// A terminated string that stands as an operand of its own keeps its token's index until the chain
// needs its text. One that completes an arithmetic operand, as in n * "2", is part of a computed
// value and its text is lost.
void ReferenceFinder::OnLiteral(int index)
{
    if (!tokens.at(index).terminated) {
        OnValue(index);
        return;
    }
    Level& level = levels.back();
    if (level.operand != Operand::None && !level.awaiting)
        EndChain(level);
    if (level.operand == Operand::None) {
        BeginOperand(level, index);
        level.operand = Operand::Literal;
        level.literal = index;
    } else {
        level.operand = Operand::Star;
    }
    level.awaiting = false;
}

void ReferenceFinder::OnTemplateHead(int index)
{
    Level& level = levels.back();
    if (level.operand != Operand::None && !level.awaiting)
        EndChain(level);
    // Only a template that begins its operand can give it its text. One that completes arithmetic
    // leaves the operand a run-time part, which fresh records for the tail, where the value is
    // otherwise thrown away.
    const bool fresh = level.operand == Operand::None;
    if (fresh)
        BeginOperand(level, index);
    level.operand = Operand::Star;
    level.awaiting = false;
    Push(LevelKind::Substitution, Purpose::Generic, index);
    ++substitutions;
    Level& substitution = levels.back();
    substitution.fresh = fresh;
    const Token& token = tokens.at(index);
    AppendCooked(tokens.Content(token), substitution.templateValue);
    // Two offsets are kept: that of the first chunk, even if empty, and that of the first chunk
    // with text. For `${dir}/a.png` the head is empty, so the reference can be placed at "/a.png"
    // instead.
    substitution.templateFirstOffset = token.ContentStart();
    if (token.ContentEnd() > token.ContentStart())
        substitution.templateOffset = token.ContentStart();
    AppendStar(substitution.templateValue);
}

void ReferenceFinder::OnTemplateContinuation(int index)
{
    const Token& token = tokens.at(index);
    // The count says how many Substitution levels are on the stack. With none, the loop below
    // would pop its way through the base level, so a stray continuation is taken as a plain value.
    if (substitutions == 0) {
        OnValue(index);
        return;
    }
    // Brackets left open within ${...} end with the substitution, as the template's next chunk
    // shows that it is over.
    while (levels.back().kind != LevelKind::Substitution) {
        EndChain(levels.back());
        levels.pop_back();
    }
    Level& substitution = levels.back();
    EndChain(substitution);
    AppendCooked(tokens.Content(token), substitution.templateValue);
    if (substitution.templateOffset < 0 && token.ContentEnd() > token.ContentStart())
        substitution.templateOffset = token.ContentStart();
    if (token.type == TokenType::TemplateMiddle) {
        AppendStar(substitution.templateValue);
        return;
    }
    const bool valid = token.terminated && substitution.fresh;
    QString pattern = std::move(substitution.templateValue);
    const qsizetype offset = substitution.templateOffset;
    const qsizetype firstOffset = substitution.templateFirstOffset;
    // What the tail needs is taken out of the substitution first, since popping destroys the level
    // it refers to.
    levels.pop_back();
    --substitutions;
    Level& level = levels.back();
    if (valid) {
        level.operand = Operand::Pattern;
        level.pattern = std::move(pattern);
        level.patternOffset = offset;
        level.patternFirstOffset = firstOffset;
    }
}

// Tells a call from a grouping parenthesis. After a name that is no keyword, after a member name,
// or after a closing ) or ], it opens a call, whose purpose says what its arguments mean;
// otherwise, as in if ( or + (, it opens a group.
void ReferenceFinder::OnOpenParenthesis(int index)
{
    const int previous = Previous(index);
    bool call = false;
    Purpose purpose = Purpose::Generic;
    if (IsIdentifier(previous)) {
        const QStringView name = TextOf(previous);
        const int dot = Previous(previous);
        // The order of these tests matters. In QML, replace is checked ahead of the string
        // methods, which list it too, because there it may also name a page to show; EmitLiteral()
        // then takes just a first argument that names a .qml file. In plain JavaScript it is the
        // string method.
        if (IsPunctuator(dot, QLatin1String(".")) || IsPunctuator(dot, QLatin1String("?."))) {
            call = true;
            const int receiver = Previous(dot);
            const bool qt = IsIdentifier(receiver) && Is(receiver, QLatin1String("Qt"));
            if (qt && Equals(name, QLatin1String("include")))
                purpose = Purpose::Include;
            else if (qt && Equals(name, QLatin1String("resolvedUrl")))
                purpose = Purpose::ResolvedUrl;
            else if (qt && dialect.qml && Equals(name, QLatin1String("createComponent")))
                purpose = Purpose::CreateComponent;
            else if (qt && dialect.qml && Equals(name, QLatin1String("openUrlExternally")))
                purpose = Purpose::External;
            else if (Is(receiver, QLatin1String("console")))
                purpose = Purpose::Display;
            else if (dialect.qml && Equals(name, QLatin1String("replace")))
                purpose = Purpose::Replace;
            else if (StringMethodList().Contains(name))
                purpose = Purpose::Display;
            else if (dialect.qml && Equals(name, QLatin1String("setSource")))
                purpose = Purpose::Url;
            else if (dialect.qml && Equals(name, QLatin1String("push")))
                purpose = Purpose::Push;
            else if (dialect.qml && Equals(name, QLatin1String("open")))
                purpose = Purpose::Open;
        } else if (Equals(name, QLatin1String("import"))) {
            // ParseModuleClause() has turned down import( before this, so here it is a dynamic
            // import, whose first argument names the module. It must be tested ahead of the
            // keywords, which include import and would make it a group.
            call = true;
            purpose = Purpose::ModuleImport;
        } else if (!KeywordList().Contains(name) && !Equals(name, QLatin1String("as"))) {
            call = true;
            if (OneOf(name, TranslationFunctions))
                purpose = Purpose::Display;
        }
    } else if (IsPunctuator(previous, QLatin1String(")"))
        || IsPunctuator(previous, QLatin1String("]"))) {
        call = true;
    }

    Level& level = levels.back();
    if (call) {
        const bool arg = Is(previous, QLatin1String("arg"));
        if (level.operand == Operand::None) {
            // As a keyword, import ended the chain before it and began no operand. The operand
            // therefore starts at the word and not at the parenthesis, so that chainPrevious is
            // the token before the whole call.
            BeginOperand(level, previous >= 0 ? previous : index);
            level.operand = Operand::Star;
        } else if (arg && level.operand == Operand::Literal) {
            // "%1.png".arg(n): the literal is a pattern with a run-time part for each marker.
            const Token& literal = tokens.at(level.literal);
            QString cooked;
            AppendCooked(tokens.Content(literal), cooked);
            level.pattern.clear();
            AppendArgPattern(cooked, level.pattern);
            level.patternFirstOffset = literal.ContentStart();
            level.patternOffset
                = literal.ContentEnd() > literal.ContentStart() ? literal.ContentStart() : -1;
            level.operand = Operand::Pattern;
        } else if (!(arg && level.operand == Operand::Pattern)) {
            level.operand = Operand::Star;
        }
        level.awaiting = false;
        Push(LevelKind::Call, purpose, index);
        if (purpose == Purpose::Push || purpose == Purpose::Replace) {
            // Steps back over the method's name and the dot: for stack.push( that leads from push
            // to stack. If the dialect lists that name among its stack views, a page named in the
            // call counts as certain, otherwise as unverified unless it is an explicit resource.
            const int receiver = Previous(Previous(previous));
            levels.back().callerBase = dialect.stackViews && IsIdentifier(receiver)
                && dialect.stackViews->Contains(TextOf(receiver));
        }
        return;
    }
    if (level.operand != Operand::None && !level.awaiting)
        EndChain(level);
    if (level.operand == Operand::None)
        BeginOperand(level, index);
    level.operand = Operand::Star;
    level.awaiting = false;
    // Only a group that a URL or a concatenation takes can be a part of a path: most are
    // arithmetic, and need no look ahead.
    QStringList candidates;
    int first = -1;
    if (!level.display && (level.url || IsPunctuator(previous, QLatin1String("+"))))
        candidates = FiniteCandidates(index, false, first);
    // The group counts as a run-time part while it is open. If it has candidates, OnClose() turns
    // that part into a Set.
    Push(LevelKind::Group, Purpose::Generic, index);
    SetCandidates(levels.back(), std::move(candidates), first);
}

// The literals that the brackets opened at @p opener evaluate to, when they are a few: the elements
// of ['a', 'b'] followed by an index, or both arms of (cond ? 'a' : 'b'), with @p first set to the
// first of them. Empty otherwise. Only a short stretch is looked at, so that the reading stays
// linear.
QStringList ReferenceFinder::FiniteCandidates(int opener, bool indexedArray, int& first) const
{
    constexpr int maxTokens = 64;
    const auto literal = [&](int at) {
        return InRegion(at) && tokens[size_t(at)].type == TokenType::String
            && tokens[size_t(at)].terminated;
    };
    const auto cooked = [&](int at) {
        const Token& token = tokens.at(size_t(at));
        QString value;
        AppendCooked(tokens.Content(token), value);
        return value;
    };
    QStringList candidates;
    if (indexedArray) {
        // Stepping over a literal and a comma at a time, this reads up to 32 elements within the
        // limit of 64 tokens. A trailing comma is accepted, while an element that is no plain
        // string, or a missing index after the array, gives no candidates.
        int at = opener + 1;
        while (literal(at) && at - opener < maxTokens) {
            candidates.append(cooked(at));
            ++at;
            if (!IsPunctuator(at, QLatin1String(",")))
                break;
            ++at;
        }
        if (candidates.isEmpty() || !IsPunctuator(at, QLatin1String("]"))
            || !IsPunctuator(at + 1, QLatin1String("[")))
            return {};
        first = opener + 1;
        return candidates;
    }
    // Up to the matching parenthesis, with one conditional at its own depth, whose arms are
    // literals.
    int depth = 0;
    int question = -1;
    int at = opener + 1;
    for (; InRegion(at) && at - opener < maxTokens; ++at) {
        const Token& token = tokens.at(size_t(at));
        if (token.type != TokenType::Punctuator)
            continue;
        const QStringView spelling = TextOf(at);
        if (spelling == QLatin1String("(") || spelling == QLatin1String("[")
            || spelling == QLatin1String("{")) {
            ++depth;
        } else if (spelling == QLatin1String(")") || spelling == QLatin1String("]")
            || spelling == QLatin1String("}")) {
            // The closer met at depth 0 matches the opener, and at is left on it for the test
            // after the loop. A second conditional at that depth would mean more than two
            // outcomes, which is why it gives up there.
            if (depth-- == 0)
                break;
        } else if (depth == 0 && spelling == QLatin1String("?")) {
            if (question >= 0)
                return {};
            question = at;
        }
    }
    // Demands exactly ? 'a' : 'b' right before the closing parenthesis. In (dark ? "dark" :
    // "light") the opener is token 0, the question mark 2 and the closer 6, so question + 4 equals
    // at; a longer arm, as in "a" + x, fails the test.
    if (question < 0 || !IsPunctuator(at, QLatin1String(")")) || question + 4 != at
        || !literal(question + 1) || !IsPunctuator(question + 2, QLatin1String(":"))
        || !literal(question + 3))
        return {};
    first = question + 1;
    return { cooked(question + 1), cooked(question + 3) };
}

// A module's name, "org.example.app": what Qt.createComponent() takes first in its Qt 6.5 form.
bool IsModuleName(QStringView value)
{
    // A file's name must not pass for a module's: "Page.qml" is refused by its suffix, and
    // "pages/Page" or a URL by the slash or colon in it.
    if (value.isEmpty() || !value.at(0).isLetter())
        return false;
    for (const QChar c : value) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('_'))
            return false;
    }
    return !EndsWith(value, QLatin1String(".qml")) && !EndsWith(value, QLatin1String("."));
}

// Qt.createComponent(url[, mode, parent]) names a file; Qt.createComponent(module, type[, mode,
// parent]) a type of a module, which the engine finds through the module's qmldir.
void ReferenceFinder::EndCreateComponent(Level& level)
{
    // Nothing is held when the first argument was empty or had no usable text, or when
    // EmitLiteral() has already reported module and type together. Otherwise the first argument
    // had to wait until now, as what follows it decides its meaning.
    if (level.heldOffset < 0)
        return;
    if (level.argument >= 1 && !level.heldComputed && IsModuleName(level.heldArgument)) {
        // The type was no literal: the module at least is imported.
        Add(Kind::ModuleComponent, Certainty::Certain, level.heldArgument, level.heldOffset);
    } else {
        // Reached by a call with one argument, by one whose first argument is computed, and by
        // Qt.createComponent("Page.qml", mode), where the second argument is no type's name.
        Add(Kind::Url, level.heldComputed ? Certainty::Computed : Certainty::Certain,
            level.heldArgument, level.heldOffset);
    }
    level.heldOffset = -1;
}

void ReferenceFinder::OnClose()
{
    Level& level = levels.back();
    // A closer without its opener ends the chain but pops nothing. The base level thus stays on
    // the stack, and a substitution's level is left for the template's next chunk.
    if (level.kind == LevelKind::Base || level.kind == LevelKind::Substitution) {
        EndChain(level);
        return;
    }
    EndChain(level);
    // Must follow EndChain(), which stores the first argument if that is the chain just ended, and
    // come before the level is popped.
    if (level.purpose == Purpose::CreateComponent)
        EndCreateComponent(level);
    // The candidates move out of the level before it goes. The operand that the opening bracket
    // made a run-time part then becomes a Set, so that the chain around it can be spelled out with
    // each of the values.
    const bool finite = level.finite;
    QStringList candidates = std::move(level.candidates);
    const qsizetype setOffset = level.candidatesOffset;
    levels.pop_back();
    levels.back().awaiting = false;
    if (finite && levels.back().operand == Operand::Star) {
        levels.back().operand = Operand::Set;
        levels.back().set = std::move(candidates);
        levels.back().setOffset = setOffset;
    }
}

void ReferenceFinder::SetCandidates(Level& level, QStringList candidates, int first)
{
    level.finite = !candidates.isEmpty();
    if (level.finite)
        level.candidatesOffset = tokens[size_t(first)].ContentStart();
    level.candidates = std::move(candidates);
}

// Lets the tokens go that nothing will read again: those more than a few behind @p index, which
// the look back from a token reaches, but for those that a level's chain still refers to.
void ReferenceFinder::ReleaseBehind(int index)
{
    // The farthest look back is from a call's parenthesis to its receiver, three steps. A level's
    // opener is not pinned, since only its index is compared, while chainPrevious is, as
    // UrlPosition() reads its spelling when the chain ends.
    constexpr int lookBack = 8;
    pins.clear();
    for (const Level& level : levels) {
        pins.push_back(level.chainPrevious);
        pins.push_back(level.pendingLiteral);
        if (level.operand == Operand::Literal) {
            pins.push_back(level.literal - 1);
            pins.push_back(level.literal);
        }
    }
    tokens.Release(qsizetype(index) - lookBack, pins.data(), pins.size());
    // As seldom as there are levels to read, so that a deep nesting costs no more than a shallow.
    nextRelease = index + int(std::max(Tokens::chunkSize, levels.size()));
}

// Derives the new level's context from the one around it. A generic level within display text is
// display text too; a call with a purpose of its own, such as Qt.resolvedUrl() within
// console.log(), does not inherit that and still has its argument reported.
void ReferenceFinder::Push(LevelKind kind, Purpose purpose, int opener)
{
    const Level& parent = levels.back();
    Level level;
    level.kind = kind;
    level.purpose = purpose;
    level.opener = opener;
    level.listElement = parent.listElement;
    const bool parentDisplay = parent.display || parent.purpose == Purpose::Display
        || parent.purpose == Purpose::Replace || parent.purpose == Purpose::External;
    if (purpose == Purpose::Display)
        level.display = true;
    else if (purpose == Purpose::Generic)
        level.display = parentDisplay;
    // What a group or a block yields can be the value of the property itself, so both keep the URL
    // context. Arguments, indexes, arrays and object literals do not.
    level.url = parent.url && (kind == LevelKind::Group || kind == LevelKind::Block);
    level.icon = level.url && parent.icon;
    levels.push_back(std::move(level));
}

int ReferenceFinder::ParseDirective(int index)
{
    // The word must touch the dot, without a space between them.
    if (!IsIdentifier(index + 1) || tokens.at(index + 1).start != tokens.at(index).end)
        return index;
    const auto sameLine = [&](int at) { return InRegion(at) && !tokens[size_t(at)].newlineBefore; };
    int at = index + 2;
    if (Is(index + 1, QLatin1String("pragma"))) {
        while (sameLine(at))
            ++at;
        EndChain(levels.back());
        return at;
    }
    if (!Is(index + 1, QLatin1String("import")))
        return index;
    EndChain(levels.back());
    QString value;
    QString version;
    qsizetype offset = 0;
    // Unquoted, the directive names a module, which Qt 6 lets go without a version.
    const bool module = sameLine(at) && IsIdentifier(at);
    if (sameLine(at) && tokens.at(at).type == TokenType::String) {
        const Token& token = tokens.at(at);
        if (!token.terminated)
            return at + 1;
        AppendCooked(tokens.Content(token), value);
        offset = token.ContentStart();
        ++at;
    } else if (sameLine(at) && IsIdentifier(at)) {
        offset = tokens.at(at).start;
        value = TextOf(at).toString();
        ++at;
        while (sameLine(at + 1) && IsPunctuator(at, QLatin1String(".")) && IsIdentifier(at + 1)) {
            value += QLatin1Char('.') + TextOf(at + 1).toString();
            at += 2;
        }
        if (sameLine(at) && tokens.at(at).type == TokenType::Number) {
            version = TextOf(at).toString();
            ++at;
        }
    } else {
        return at;
    }
    QString name;
    if (sameLine(at + 1) && Is(at, QLatin1String("as")) && IsIdentifier(at + 1)) {
        name = TextOf(at + 1).toString();
        at += 2;
    }
    Add(Kind::ScriptImport, Certainty::Certain, value, offset, name, version);
    references.back().module = module;
    return at;
}

// Reads the static forms of import and export, from the keyword to the module's string, and
// returns the token after it; an unterminated string is passed over without a report. If the
// tokens fit no such form, as in export { a } without from, it returns index and they are walked
// as ordinary code.
int ReferenceFinder::ParseModuleClause(int index)
{
    const auto isType
        = [&](int at, TokenType type) { return InRegion(at) && tokens[size_t(at)].type == type; };
    const bool import = Is(index, QLatin1String("import"));
    int at = index + 1;
    const auto fail = [&]() {
        // Remembers how far this attempt read. OnIdentifier() tries no further clause before that
        // point, which keeps the reading linear over a long list that turns out to be no clause.
        clauseLimit = qMax(clauseLimit, at);
        return index;
    };
    const auto emitFrom = [&](int string) {
        const Token& token = tokens.at(string);
        if (token.terminated) {
            QString value;
            AppendCooked(tokens.Content(token), value);
            Add(Kind::ModuleImport, Certainty::Certain, value, token.ContentStart());
        }
        return string + 1;
    };
    if (import && isType(at, TokenType::String))
        return emitFrom(at);
    // A default import may stand alone before from, or be followed by a comma and then * or
    // braces, as in import a, { b } from "m".
    if (import && IsIdentifier(at) && !Is(at, QLatin1String("from"))) {
        ++at;
        if (IsPunctuator(at, QLatin1String(",")))
            ++at;
        else if (Is(at, QLatin1String("from")) && isType(at + 1, TokenType::String))
            return emitFrom(at + 1);
        else
            return fail();
    }
    if (IsPunctuator(at, QLatin1String("*"))) {
        ++at;
        if (Is(at, QLatin1String("as"))) {
            ++at;
            if (!IsIdentifier(at) && !isType(at, TokenType::String))
                return fail();
            ++at;
        } else if (import) {
            return fail();
        }
    } else if (IsPunctuator(at, QLatin1String("{"))) {
        ++at;
        // Checks just that names, strings and commas stand between the braces, not their order,
        // which also covers a as b and "x" as y.
        while (!IsPunctuator(at, QLatin1String("}"))) {
            if (!IsIdentifier(at) && !isType(at, TokenType::String)
                && !IsPunctuator(at, QLatin1String(","))) {
                return fail();
            }
            ++at;
        }
        ++at;
    } else {
        return fail();
    }
    if (Is(at, QLatin1String("from")) && isType(at + 1, TokenType::String))
        return emitFrom(at + 1);
    return fail();
}

// Only the chain's first operand sets chainPrevious, as the chain's position is judged by what
// stands before the whole of it: in c ? "a/" + n : d it stays the question mark when n begins.
void ReferenceFinder::BeginOperand(Level& level, int index)
{
    if (level.operands == 0)
        level.chainPrevious = Previous(index);
}

void ReferenceFinder::CommitOperand(Level& level)
{
    // Display text is never emitted (see EmitLiteral and EmitComputed), so its value need not be
    // built: most strings in QML are display text, and building each would cost an allocation.
    const bool build = !level.display;
    switch (level.operand) {
    case Operand::None:
        return;
    case Operand::Literal: {
        const Token& token = tokens.at(level.literal);
        // firstOffset is where the first part with a known place begins, even if it is empty;
        // offset is the first one that has text. A computed chain prefers the latter, so "" + n +
        // ".png" is placed at ".png".
        if (level.firstOffset < 0)
            level.firstOffset = token.ContentStart();
        if (level.offset < 0 && token.ContentEnd() > token.ContentStart())
            level.offset = token.ContentStart();
        // A chain of one literal, the common case, is thus never copied here; EndChain() reads it
        // straight from its token. The text is built once a second operand arrives.
        if (build && level.operands == 0) {
            level.pendingLiteral = level.literal;
        } else if (build) {
            Realize(level);
            AppendCooked(tokens.Content(token), level.value);
        }
        break;
    }
    case Operand::Pattern:
        if (level.firstOffset < 0)
            level.firstOffset = level.patternFirstOffset;
        if (level.offset < 0)
            level.offset = level.patternOffset;
        if (build)
            Realize(level);
        if (!build) {
            // Nothing to join the pattern to.
        } else if (level.value.endsWith(QLatin1Char('*'))
            && level.pattern.startsWith(QLatin1Char('*'))) {
            // Joins two stars that meet into one: dir + "%1.png".arg(n) gives "*.png" and not
            // "**.png".
            level.value.append(QStringView(level.pattern).mid(1));
        } else {
            level.value.append(level.pattern);
        }
        level.pattern.clear();
        level.computed = true;
        break;
    case Operand::Set:
        if (level.firstOffset < 0)
            level.firstOffset = level.setOffset;
        if (level.offset < 0)
            level.offset = level.setOffset;
        if (build) {
            // The set is stored with its place in the value, so what is pending must be written
            // out first; otherwise the place would be counted too short.
            Realize(level);
            level.sets.emplace_back(level.value.size(), std::move(level.set));
        }
        level.set.clear();
        break;
    case Operand::Star:
        if (build && (level.operands == 0 || level.pendingStar)) {
            level.pendingStar = true; // consecutive stars make one, as AppendStar() does
        } else if (build) {
            Realize(level);
            AppendStar(level.value);
        }
        level.computed = true;
        break;
    }
    ++level.operands;
    level.operand = Operand::None;
    level.awaiting = false;
}

// Writes the remembered first part into the value. A chain has either a pending literal or a
// pending star, never both, as the second operand brings the first one here unless both are stars.
void ReferenceFinder::Realize(Level& level)
{
    if (level.pendingLiteral >= 0) {
        const Token& token = tokens.at(level.pendingLiteral);
        AppendCooked(tokens.Content(token), level.value);
        level.pendingLiteral = -1;
    }
    if (level.pendingStar) {
        AppendStar(level.value);
        level.pendingStar = false;
    }
}

// Judges the chain and resets the level for the next one; calling it on an empty chain reports
// nothing. It leaves purpose, argument and held argument alone, since those belong to the level
// and not to the chain.
void ReferenceFinder::EndChain(Level& level)
{
    CommitOperand(level);
    if (!level.sets.empty()) {
        if (level.pendingStar) {
            Realize(level);
            level.computed = true;
        }
        EmitSets(level);
    } else if (level.operands > 0) {
        if (level.pendingStar) {
            // Its value is "*": EmitComputed() would find no letter or digit in it, and drop it.
        } else if (level.computed) {
            EmitComputed(level, level.value, level.offset >= 0 ? level.offset : level.firstOffset,
                level.chainPrevious);
        } else if (level.pendingLiteral >= 0) {
            const Token& token = tokens.at(level.pendingLiteral);
            QString scratch;
            EmitLiteral(level, Cooked(tokens.Content(token), scratch), level.firstOffset,
                level.chainPrevious);
        } else {
            EmitLiteral(level, level.value, level.firstOffset, level.chainPrevious);
        }
    }
    level.pendingLiteral = -1;
    level.pendingStar = false;
    level.sets.clear();
    level.operands = 0;
    level.computed = false;
    level.offset = -1;
    level.firstOffset = -1;
    // Emptied, keeping its capacity for the next chain; a null one is left alone, since resize()
    // would allocate for it.
    if (!level.value.isEmpty())
        level.value.resize(0);
    level.operand = Operand::None;
    level.awaiting = false;
    level.chainPrevious = -1;
}

// Whether the chain is the level's result and not merely something used to work it out. In mode ==
// "a.png" ? "b.png" : "c.png", the first string follows == and is no URL, while the other two
// follow ? and : and are.
bool ReferenceFinder::UrlPosition(const Level& level, int previous) const
{
    if (!level.url && !level.urlList)
        return false;
    // Without a token before it, the chain begins the region, so it can be the value only at the
    // base level.
    if (previous < 0)
        return level.kind == LevelKind::Base;
    if (level.urlList)
        return previous == level.opener || IsPunctuator(previous, QLatin1String(","));
    return previous == level.opener || IsPunctuator(previous, QLatin1String(":"))
        || IsPunctuator(previous, QLatin1String("?")) || IsPunctuator(previous, QLatin1String("||"))
        || IsPunctuator(previous, QLatin1String("&&"))
        || IsPunctuator(previous, QLatin1String("??")) || Is(previous, QLatin1String("return"));
}

// A chain that holds sets is each of the values they make: a few literals, each judged alone; or,
// when a part is made at run time too, a pattern in which each set is a part made at run time.
void ReferenceFinder::EmitSets(Level& level)
{
    constexpr qsizetype maxValues = 64;
    const qsizetype offset = level.offset >= 0 ? level.offset : level.firstOffset;
    qsizetype product = 1;
    // The product is capped at 65 in each step, so it cannot overflow however many sets there are.
    // Three sets of four make 64 values, which are spelled out; three of five would make 125 and
    // become a pattern instead.
    for (const auto& entry : level.sets)
        product = qMin(product * entry.second.size(), maxValues + 1);
    if (level.computed || product > maxValues) {
        QString pattern;
        qsizetype from = 0;
        for (const auto& entry : level.sets) {
            pattern.append(QStringView(level.value).mid(from, entry.first - from));
            AppendStar(pattern);
            from = entry.first;
        }
        pattern.append(QStringView(level.value).mid(from));
        // A set beside a part made at run time makes one part with it.
        while (pattern.contains(QLatin1String("**")))
            pattern.replace(QLatin1String("**"), QLatin1String("*"));
        EmitComputed(level, pattern, offset, level.chainPrevious);
        return;
    }
    QStringList values { QString() };
    qsizetype from = 0;
    // For "bg-" + (dark ? "dark" : "light") + ".png" the value is "bg-.png" with a set at 3. The
    // loop joins "bg-" to both candidates, and the text after the last set is added below, giving
    // "bg-dark.png" and "bg-light.png".
    for (const auto& [at, set] : level.sets) {
        const QStringView fixed = QStringView(level.value).mid(from, at - from);
        QStringList next;
        for (const QString& value : std::as_const(values)) {
            for (const QString& candidate : set) {
                QString joined = value;
                joined.append(fixed);
                joined.append(candidate);
                next.append(joined);
            }
        }
        values = std::move(next);
        from = at;
    }
    for (QString& value : values)
        value.append(QStringView(level.value).mid(from));
    // Sets can make the same value twice, as when both arms of a conditional are equal; it is
    // reported once.
    values.removeDuplicates();
    for (const QString& value : std::as_const(values))
        EmitLiteral(level, value, offset, level.chainPrevious);
}

// Judges a value known in full. The call's purpose comes first and may settle it, by a report or
// by dropping it; what that leaves open is taken as a URL if it stands in a URL's position, and
// otherwise reported only if it looks like a path.
void ReferenceFinder::EmitLiteral(Level& level, QStringView value, qsizetype offset, int previous)
{
    // Strings within brackets that have candidates are skipped here, as the chain around them
    // reports them joined with its other parts; reported here as well, "dark" would appear as a
    // path of its own.
    if (level.display || level.finite)
        return;
    if (level.kind == LevelKind::Call) {
        const bool first = level.argument == 0;
        switch (level.purpose) {
        case Purpose::ResolvedUrl:
        case Purpose::Include:
        case Purpose::ModuleImport:
        case Purpose::Url:
            if (first) {
                if (!value.isEmpty()) {
                    const Kind kind = level.purpose == Purpose::ResolvedUrl ? Kind::ResolvedUrl
                        : level.purpose == Purpose::Include                 ? Kind::Include
                        : level.purpose == Purpose::ModuleImport            ? Kind::ModuleImport
                                                                            : Kind::Url;
                    Add(kind, Certainty::Certain, value.toString(), offset);
                }
                return;
            }
            break;
        case Purpose::CreateComponent:
            if (first) {
                // Held back, because its meaning depends on the second argument: a literal there
                // makes it a module's name if it looks like one, and EndCreateComponent() settles
                // the other cases.
                if (!value.isEmpty()) {
                    level.heldArgument = value.toString();
                    level.heldOffset = offset;
                    level.heldComputed = false;
                }
                return;
            }
            if (level.argument == 1 && level.heldOffset >= 0 && !level.heldComputed
                && IsModuleName(level.heldArgument)) {
                Add(Kind::ModuleComponent, Certainty::Certain, level.heldArgument, level.heldOffset,
                    value.toString());
                level.heldOffset = -1;
                return;
            }
            break;
        case Purpose::Push:
            // Arrays have a push() too, so only a .qml name is taken for a page, and it is certain
            // only with a known stack view or an explicit resource. Other values fall through to
            // the general rules below.
            if (first && NamesQmlFile(value)) {
                Add(Kind::Url,
                    level.callerBase || IsExplicitResource(value) ? Certainty::Certain
                                                                  : Certainty::Unverified,
                    value.toString(), offset);
                references.back().calleeBase = !level.callerBase;
                return;
            }
            break;
        case Purpose::Replace:
            if (first && NamesQmlFile(value)) {
                Add(Kind::Url,
                    level.callerBase || IsExplicitResource(value) ? Certainty::Certain
                                                                  : Certainty::Unverified,
                    value.toString(), offset);
                references.back().calleeBase = !level.callerBase;
            }
            // Returns in every case, since replace() may be the string method, whose arguments are
            // text to look for and to insert even when they look like paths.
            return;
        case Purpose::Open:
            if (first) {
                level.httpMethod = OneOf(value, HttpMethods);
                if (level.httpMethod)
                    return;
            } else if (level.argument == 1 && level.httpMethod) {
                if (!value.isEmpty())
                    Add(Kind::Url, Certainty::Certain, value.toString(), offset);
                return;
            }
            break;
        case Purpose::External:
            return;
        case Purpose::Generic:
        case Purpose::Display:
            break;
        }
    }
    // Within parentheses a string may be one part of a path made at run time, as in
    // "bg-" + (dark ? "dark" : "light") + ".png", so there it must look like a path itself.
    if (UrlPosition(level, previous) && (level.kind != LevelKind::Group || IsPathLike(value))) {
        if (!value.isEmpty()) {
            Add(Kind::Url, Certainty::Certain, value.toString(), offset);
            // The elements of a list of URLs stand on an array level, which does not inherit the
            // icon mark, so it is read from the base level at the front.
            references.back().icon = level.icon || (level.urlList && levels.front().icon);
        }
        return;
    }
    // An explicit resource URL names a resource wherever it stands, as the library's own search
    // takes it.
    if (IsPathLike(value))
        Add(level.listElement ? Kind::Url : Kind::String,
            IsExplicitResource(value) ? Certainty::Certain : Certainty::Unverified,
            value.toString(), offset);
}

void ReferenceFinder::EmitComputed(
    Level& level, const QString& value, qsizetype offset, int previous)
{
    if (level.display || level.finite || !HasLetterOrDigit(value))
        return;
    if (level.kind == LevelKind::Call) {
        const bool first = level.argument == 0;
        switch (level.purpose) {
        case Purpose::ResolvedUrl:
        case Purpose::Include:
        case Purpose::ModuleImport:
        case Purpose::Url:
            if (first) {
                const Kind kind = level.purpose == Purpose::ResolvedUrl ? Kind::ResolvedUrl
                    : level.purpose == Purpose::Include                 ? Kind::Include
                    : level.purpose == Purpose::ModuleImport            ? Kind::ModuleImport
                                                                        : Kind::Url;
                Add(kind, Certainty::Computed, value, offset);
                return;
            }
            break;
        case Purpose::CreateComponent:
            if (first) {
                // Marked as computed, so that EndCreateComponent() reports it as a URL whatever
                // the second argument is: a pattern cannot name a module.
                level.heldArgument = value;
                level.heldOffset = offset;
                level.heldComputed = true;
                return;
            }
            break;
        case Purpose::Push:
            if (first && NamesQmlFile(value)) {
                Add(Kind::Url, Certainty::Computed, value, offset);
                return;
            }
            break;
        case Purpose::Replace:
            if (first && NamesQmlFile(value))
                Add(Kind::Url, Certainty::Computed, value, offset);
            return;
        case Purpose::Open:
            if (level.argument == 1 && level.httpMethod) {
                Add(Kind::Url, Certainty::Computed, value, offset);
                return;
            }
            break;
        case Purpose::External:
            return;
        case Purpose::Generic:
        case Purpose::Display:
            break;
        }
    }
    if (UrlPosition(level, previous)) {
        Add(Kind::Url, Certainty::Computed, value, offset);
        references.back().icon = level.icon || (level.urlList && levels.front().icon);
        return;
    }
    if (IsPathLike(value))
        Add(Kind::String, Certainty::Computed, value, offset);
}

// Appends the reference at the end of the list. Some callers then complete it through
// references.back(), setting module, icon or calleeBase, so nothing else may be appended in
// between.
void ReferenceFinder::Add(Kind kind, Certainty certainty, const QString& value, qsizetype offset,
    const QString& name, const QString& version)
{
    Reference reference;
    reference.kind = kind;
    reference.certainty = certainty;
    reference.value = value;
    reference.name = name;
    reference.version = version;
    reference.offset = offset;
    references.append(std::move(reference));
}

} // namespace Orvanta::Tessary::Tool::Scan::Js
