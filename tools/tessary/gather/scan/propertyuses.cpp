/*
 * Turns a QML document's tokens into a list of the expressions that make a URL from one of the
 * root object's text properties. UseScanner reads the text twice: the first pass gathers the names
 * that count, the second tries each call, binding and assignment against them through
 * ParseJoined(). The order matters, as a property may be declared below its first use. Scan() then
 * has Locate() turn the offsets found into lines and columns.
 */
#include "gather/scan/propertyuses.h"

#include "gather/scan/jslexer.h"
#include "gather/scan/qml.h"
#include "gather/scan/reference.h"

namespace Orvanta::Tessary::Tool::Scan {

namespace {

using Js::Equals;
using Js::Token;
using Js::TokenType;

// Serves one Run() only: both passes add to the members, so a second run would append the same
// uses again.
class UseScanner {
public:
    template <typename Text>
    explicit UseScanner(const Text& text)
        : tokens(text)
    {
    }

    PropertyUses Run()
    {
        CollectDeclared();
        // Without a text property PropertyAt() refuses every operand, so the second pass could
        // find nothing.
        if (!found.textProperties.isEmpty()) {
            for (int index = 0; Has(index); ++index) {
                // Step() looks back two tokens at most, to the "property" of "property url source:
                // ...", so a margin of eight is enough.
                tokens.Release(qsizetype(index) - 8);
                index = Step(index);
            }
        }
        return found;
    }

private:
    // The expression being read: the literals between the property's occurrences so far.
    struct Joined {
        QString property;
        // Starts with one empty literal, so that parts.last() exists before any text is read and
        // an expression that begins with the property gets an empty first part.
        QStringList parts { QString() };
    };

    bool Has(int index) const { return index >= 0 && tokens.Has(size_t(index)); }
    const Token* TokenAt(int index) const
    {
        return index >= 0 ? tokens.Find(size_t(index)) : nullptr;
    }
    QStringView TextOf(int index) const { return tokens.Spelling(tokens.at(size_t(index))); }

    bool Is(int index, QLatin1String literal) const
    {
        const Token* token = TokenAt(index);
        return token && Equals(tokens.Spelling(*token), literal);
    }
    bool IsPunctuator(int index, QLatin1String literal) const
    {
        const Token* token = TokenAt(index);
        return token && token->type == TokenType::Punctuator
            && Equals(tokens.Spelling(*token), literal);
    }
    bool IsIdentifier(int index) const
    {
        const Token* token = TokenAt(index);
        return token && token->type == TokenType::Identifier;
    }
    // A template's head counts as a brace and its tail as the closing one, while the chunks
    // between two substitutions count as neither: `a${x}b${y}c` goes one deeper and comes back
    // once.
    bool Opens(int index) const
    {
        return IsPunctuator(index, QLatin1String("{"))
            || tokens.at(size_t(index)).type == TokenType::TemplateHead;
    }
    bool Closes(int index) const
    {
        return IsPunctuator(index, QLatin1String("}"))
            || tokens.at(size_t(index)).type == TokenType::TemplateTail;
    }

    // The root object's own declarations and id, at the depth of its body: a nested object's are
    // its own.
    void CollectDeclared()
    {
        // 0 before the root's brace, 1 directly in its body, and 2 or more in nested objects,
        // functions and templates.
        int depth = 0;
        for (int index = 0; Has(index); ++index) {
            tokens.Release(qsizetype(index) - 8);
            if (Opens(index)) {
                ++depth;
            } else if (Closes(index)) {
                --depth;
            } else if (depth == 1 && Is(index, QLatin1String("property"))
                && (Is(index + 1, QLatin1String("string")) || Is(index + 1, QLatin1String("var")))
                && IsIdentifier(index + 2)) {
                found.textProperties.insert(TextOf(index + 2).toString());
            } else if (depth > 1 && Is(index, QLatin1String("property")) && IsIdentifier(index + 1)
                && IsIdentifier(index + 2)) {
                // The declared type does not matter here, unlike at the root: a nested "property
                // int icon" hides the name as well.
                nested.insert(TextOf(index + 2).toString());
            } else if (depth == 1 && Is(index, QLatin1String("id"))
                && IsPunctuator(index + 1, QLatin1String(":")) && IsIdentifier(index + 2)
                && StartsStatement(index)) {
                // StartsStatement() keeps out the middle of a conditional, such as "x: a ? id : b"
                // on one line.
                rootId = TextOf(index + 2).toString();
            }
        }
    }

    bool StartsStatement(int index) const
    {
        return index == 0 || tokens.at(size_t(index)).newlineBefore
            || IsPunctuator(index - 1, QLatin1String("{"))
            || IsPunctuator(index - 1, QLatin1String(";"));
    }

    // The text property that an operand at @p index names, alone or through the root's id; sets
    // @p end past it.
    QString PropertyAt(int index, int& end) const
    {
        // With the root's id "root", "root.icon" moves this two tokens on, to "icon", and @p end
        // becomes index + 3. What follows must not be ".", "(" or "[", since the value of
        // "icon.length" is not that of the property.
        int at = index;
        if (!rootId.isEmpty() && IsIdentifier(at) && TextOf(at) == rootId
            && IsPunctuator(at + 1, QLatin1String(".")))
            at += 2;
        if (!IsIdentifier(at) || IsPunctuator(at + 1, QLatin1String("."))
            || IsPunctuator(at + 1, QLatin1String("(")) || IsPunctuator(at + 1, QLatin1String("[")))
            return QString();
        const QString name = TextOf(at).toString();
        // A child's property of the same name hides the root's where the child uses it: which of
        // them a use names is not worth telling apart.
        if (!found.textProperties.contains(name) || (at == index && nested.contains(name)))
            return QString();
        end = at + 1;
        return name;
    }

    // Apply() puts one value into every gap, so a second name cannot be held, but the same one
    // can: p + "/" + p gives the parts "", "/" and "".
    bool Place(Joined& joined, const QString& property) const
    {
        if (!joined.property.isEmpty() && joined.property != property)
            return false;
        joined.property = property;
        joined.parts.append(QString());
        return true;
    }

    // Past a template literal at @p index whose substitutions are the property alone, or -1.
    int ParseTemplate(int index, Joined& joined) const
    {
        // For `img/${icon}.png` the head adds "img/", the property opens a new part, and the tail
        // adds ".png" to that. On failure @p joined stays partly filled, and the callers drop it.
        int at = index;
        for (;;) {
            const Token& chunk = tokens.at(size_t(at));
            if (!chunk.terminated)
                return -1;
            Js::AppendCooked(tokens.Content(chunk), joined.parts.last());
            if (chunk.type == TokenType::TemplateTail)
                return at + 1;
            int end = -1;
            const QString property = PropertyAt(at + 1, end);
            if (property.isEmpty() || !Place(joined, property) || !Has(end))
                return -1;
            const TokenType next = tokens.at(size_t(end)).type;
            if (next != TokenType::TemplateMiddle && next != TokenType::TemplateTail)
                return -1;
            at = end;
        }
    }

    // Past "a" + p + "b" at @p index, or -1 where anything else is joined or no property is.
    int ParseJoined(int index, Joined& joined) const
    {
        int at = index;
        for (;;) {
            const Token* token = TokenAt(at);
            if (!token)
                return -1;
            if ((token->type == TokenType::String || token->type == TokenType::Template)
                && token->terminated) {
                // Added to the last part, not as a new one, so that "a" + "b" + icon gives "ab"
                // and "".
                Js::AppendCooked(tokens.Content(*token), joined.parts.last());
                ++at;
            } else if (token->type == TokenType::TemplateHead) {
                at = ParseTemplate(at, joined);
                if (at < 0)
                    return -1;
            } else {
                int end = -1;
                const QString property = PropertyAt(at, end);
                if (property.isEmpty() || !Place(joined, property))
                    return -1;
                at = end;
            }
            if (!IsPunctuator(at, QLatin1String("+")))
                break;
            ++at;
        }
        // Literals alone name no property, so they are refused here.
        return joined.property.isEmpty() ? -1 : at;
    }

    // Whether the expression that a binding or an assignment gives ends at @p index.
    bool EndsValue(int index) const
    {
        // The end of the text ends a value too. A next line that starts with "?" does not, so a
        // conditional broken over lines is not mistaken for its bare condition.
        const Token* token = TokenAt(index);
        if (!token || IsPunctuator(index, QLatin1String(";"))
            || IsPunctuator(index, QLatin1String("}")))
            return true;
        return token->newlineBefore
            && (token->type == TokenType::Identifier || token->type == TokenType::String);
    }

    void AddUse(const Joined& joined, bool resolved, int first)
    {
        PropertyUse use;
        use.property = joined.property;
        use.parts = joined.parts;
        use.resolved = resolved;
        // The "Qt" of a resolved call, but the first token of the value, not the property's name,
        // for a binding or assignment.
        use.offset = tokens.at(size_t(first)).start;
        found.uses.append(use);
    }

    // Reads the token at @p index; answers the last token read.
    int Step(int index)
    {
        if (Is(index, QLatin1String("Qt")) && IsPunctuator(index + 1, QLatin1String("."))
            && Is(index + 2, QLatin1String("resolvedUrl"))
            && IsPunctuator(index + 3, QLatin1String("("))) {
            Joined joined;
            const int end = ParseJoined(index + 4, joined);
            if (end >= 0 && IsPunctuator(end, QLatin1String(")")))
                AddUse(joined, true, index);
            // Stops at the parenthesis, so that the argument's own tokens are read next and a call
            // nested in a refused argument is still found.
            return index + 3;
        }
        if (!IsIdentifier(index))
            return index;
        // A dotted name is taken whole and judged by its last part: "icon.source" counts as
        // "source".
        int end = index + 1;
        while (IsPunctuator(end, QLatin1String(".")) && IsIdentifier(end + 1))
            end += 2;
        // The colon alone is not enough: in "visible: a ? source : icon" it belongs to the
        // conditional.
        const bool binding = IsPunctuator(end, QLatin1String(":"))
            && (StartsStatement(index)
                || (Is(index - 2, QLatin1String("property")) && IsIdentifier(index - 1)));
        // An assignment in a handler, a function or a branch: "onIconChanged: source = ...".
        const bool assignment = IsPunctuator(end, QLatin1String("="))
            && (StartsStatement(index) || IsPunctuator(index - 1, QLatin1String(":"))
                || IsPunctuator(index - 1, QLatin1String(")")));
        if ((!binding && !assignment) || !IsUrlPropertyName(TextOf(end - 1)))
            return end - 1;
        Joined joined;
        const int valueEnd = ParseJoined(end + 1, joined);
        if (valueEnd >= 0 && EndsValue(valueEnd))
            AddUse(joined, false, end + 1);
        // Goes on with the value itself: in "source: Qt.resolvedUrl(icon)" ParseJoined() refuses
        // "Qt", and the next step records the call, once and as resolved.
        return end;
    }

    const Js::Tokens tokens;
    PropertyUses found;
    // Empty where the root has no id; properties are then matched by their bare names only.
    QString rootId;
    QSet<QString> nested; // the names of properties that nested objects declare
};

template <typename Text> PropertyUses Scan(const Text& text)
{
    PropertyUses uses = UseScanner(text).Run();
    // One place for each use, at the same index: the results are copied back by position, so the
    // order must stay as it is.
    References places(uses.uses.size());
    for (qsizetype i = 0; i < places.size(); ++i)
        places[i].offset = uses.uses.at(i).offset;
    Locate(text, places);
    for (qsizetype i = 0; i < places.size(); ++i) {
        uses.uses[i].line = places.at(i).line;
        uses.uses[i].column = places.at(i).column;
    }
    return uses;
}

} // namespace

PropertyUses ScanPropertyUses(QStringView text)
{
    return Scan(text);
}

PropertyUses ScanPropertyUses(const TextWindows& text)
{
    return Scan(text);
}

} // namespace Orvanta::Tessary::Tool::Scan
