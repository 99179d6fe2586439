#ifndef TESSARY_TOOL_SCAN_JSREFERENCES_H
#define TESSARY_TOOL_SCAN_JSREFERENCES_H

// The references that JavaScript makes, found in its tokens; shared by the JavaScript scanner and
// the QML scanner's bindings. The tokens are gather/scan/jslexer.h's.

#include "gather/scan/jslexer.h"
#include "gather/scan/reference.h"

#include <QSet>

#include <vector>

namespace Orvanta::Tessary::Tool::Scan::Js {

/** What the place that holds a piece of JavaScript makes of its strings. */
struct Context {
    bool display = false; // the strings are text for people, never references
    bool url = false; // the value of a URL property: the strings it can evaluate to are URLs
    bool listElement = false; // a ListElement role: path-like strings are Url, Unverified
    bool icon = false; // with url: the property takes a theme icon name as well as a URL
};

/**
 * Names that a document declares: its import qualifiers and URL properties. The scanners ask
 * about most names they meet, as views into the text, so while the names are few they are
 * compared one by one, which makes no QString of the name asked about; once they are many, they
 * are looked up by hash, so that a scan stays linear however many a document declares.
 */
class NameSet {
public:
    void Insert(const QString& name)
    {
        if (hashed.contains(name))
            return;
        hashed.insert(name);
        if (listed.size() < maxListed)
            listed.push_back(name);
    }

    bool Contains(QStringView name) const
    {
        if (hashed.size() > maxListed)
            return hashed.contains(name.toString());
        for (const QString& held : listed) {
            if (held.size() == name.size() && QStringView(held) == name)
                return true;
        }
        return false;
    }

private:
    static constexpr int maxListed = 8;
    std::vector<QString> listed; // all of them, while there are no more than maxListed
    QSet<QString> hashed;
};

struct Dialect {
    bool qml = false; // types, and the calls that take a URL in QML
    bool directives = false; // .import and .pragma lines
    const NameSet* moduleQualifiers = nullptr; // import ... as X of modules and directories
    const NameSet* scriptQualifiers = nullptr; // import "f.js" as X
    // Ids of Qt's own StackViews, whose push() and replace() resolve a page against the caller;
    // another callee's base is its own, which the text does not show.
    const NameSet* stackViews = nullptr;
};

/** Whether @p name is a global object of the JavaScript engine, rather than a QML type. */
bool IsEngineGlobal(QStringView name);

/**
 * Finds the references in runs of tokens, applying the JavaScript rules: imports, Qt.include(),
 * Qt.resolvedUrl(), path-like strings, patterns of strings built at run time, and in QML the
 * types that expressions name. Each run is read once, left to right.
 */
class ReferenceFinder {
public:
    ReferenceFinder(const Tokens& tokens, const Dialect& dialect, References& references);

    /** The tokens [@p begin, @p end), as one program, expression or block. */
    void Scan(int begin, int end, const Context& context);

private:
    enum class LevelKind : quint8 { Base, Group, Call, Array, Index, Object, Block, Substitution };
    // What a call makes of its arguments.
    enum class Purpose : quint8 {
        Generic,
        Display,
        ResolvedUrl,
        Include,
        ModuleImport,
        Url,
        CreateComponent, // Qt.createComponent(url) or Qt.createComponent(module, type)
        Push, // a URL if it names a QML file, any string else
        Replace, // a URL if it names a QML file, display text else
        Open, // XMLHttpRequest.open(method, url)
        External,
    };
    // Set: one of a few literals, as "cond ? 'a' : 'b'" in parentheses or ['a', 'b'][i] give.
    enum class Operand : quint8 { None, Literal, Pattern, Star, Set };

    // One bracket nesting: the chain of '+' operands being read in it, and the operand itself.
    struct Level {
        LevelKind kind = LevelKind::Base;
        Purpose purpose = Purpose::Generic;
        bool display = false;
        bool url = false;
        bool icon = false;
        bool urlList = false;
        bool listElement = false;
        bool httpMethod = false;
        bool callerBase = false; // a push() or replace() that resolves against the caller
        bool fresh = false; // a template that began an operand of the level below
        int argument = 0;
        int opener = -1;
        int chainPrevious = -1;
        int operands = 0;
        bool computed = false;
        qsizetype offset = -1; // of the first literal with content
        qsizetype firstOffset = -1; // of the first literal, even an empty one
        QString value;
        // The value is written only once it is more than its first operand: while the chain is
        // one literal, its value is that literal's own text (pendingLiteral is its token); while
        // it is only parts made at run time, its value is "*" (pendingStar), which names nothing.
        // Most chains are one or the other. Realize() writes what is pending into value.
        int pendingLiteral = -1;
        bool pendingStar = false;
        Operand operand = Operand::None;
        bool awaiting = false; // an operator inside the operand waits for its right-hand side
        int literal = -1;
        QString pattern;
        qsizetype patternOffset = -1;
        qsizetype patternFirstOffset = -1;
        // A substitution level holds the template around it, read so far.
        QString templateValue;
        qsizetype templateOffset = -1;
        qsizetype templateFirstOffset = -1;
        // The candidates of a Set operand; and the sets that the chain holds, each with where in
        // the value it stands.
        QStringList set;
        qsizetype setOffset = -1;
        std::vector<std::pair<qsizetype, QStringList>> sets;
        // A group or array whose value is a set: its own literals are candidates, not references;
        // and where the first of them begins, which stands for the set.
        QStringList candidates;
        bool finite = false;
        qsizetype candidatesOffset = -1;
        // A call's first argument, held until the call shows which form it is.
        QString heldArgument;
        qsizetype heldOffset = -1;
        bool heldComputed = false;
    };

    // Defined here, so that they inline: the finder asks them several times for every token.
    QStringView TextOf(int index) const
    {
        const Token& token = tokens.at(size_t(index));
        return tokens.Spelling(token);
    }
    bool InRegion(int index) const
    {
        return index >= regionBegin && index < regionEnd && tokens.Has(size_t(index));
    }
    const Token* InRegionAt(int index) const
    {
        return index >= regionBegin && index < regionEnd ? tokens.Find(size_t(index)) : nullptr;
    }
    bool Is(int index, QLatin1String literal) const
    {
        const Token* token = InRegionAt(index);
        return token && Equals(tokens.Spelling(*token), literal);
    }
    bool IsPunctuator(int index, QLatin1String literal) const
    {
        const Token* token = InRegionAt(index);
        return token && token->type == TokenType::Punctuator
            && Equals(tokens.Spelling(*token), literal);
    }
    bool IsIdentifier(int index) const
    {
        const Token* token = InRegionAt(index);
        return token && token->type == TokenType::Identifier;
    }
    int Previous(int index) const { return index > regionBegin ? index - 1 : -1; }

    int Step(int index);
    int OnIdentifier(int index);
    int OnPunctuator(int index);
    void OnValue(int index);
    void OnLiteral(int index);
    void OnTemplateHead(int index);
    void OnTemplateContinuation(int index);
    void OnOpenParenthesis(int index);
    void OnClose();
    void EndCreateComponent(Level& level);
    QStringList FiniteCandidates(int opener, bool indexedArray, int& first) const;
    void EmitSets(Level& level);
    void Push(LevelKind kind, Purpose purpose, int opener);
    void SetCandidates(Level& level, QStringList candidates, int first);
    void ReleaseBehind(int index);
    bool OpensBlock(int index) const;

    int ParseDirective(int index);
    int ParseModuleClause(int index);
    void FindType(int index);

    void BeginOperand(Level& level, int index);
    void CommitOperand(Level& level);
    void Realize(Level& level);
    void EndChain(Level& level);
    void EmitLiteral(Level& level, QStringView value, qsizetype offset, int previous);
    void EmitComputed(Level& level, const QString& value, qsizetype offset, int previous);
    bool UrlPosition(const Level& level, int previous) const;
    void Add(Kind kind, Certainty certainty, const QString& value, qsizetype offset,
        const QString& name = QString(), const QString& version = QString());

    const Tokens& tokens;
    Dialect dialect;
    References& references;
    std::vector<Level> levels;
    int regionBegin = 0;
    int regionEnd = 0;
    int substitutions = 0;
    int clauseLimit = 0; // an import clause that failed to parse ended there
    int nextRelease = 0; // where ReleaseBehind() is next called
    std::vector<int> pins; // its scratch
};

} // namespace Orvanta::Tessary::Tool::Scan::Js

#endif // TESSARY_TOOL_SCAN_JSREFERENCES_H
