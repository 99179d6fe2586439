#include "gather/scan/qml.h"

#include "gather/scan/jsreferences.h"

#include <QHash>

#include <algorithm>

#include <vector>

namespace Orvanta::Tessary::Tool::Scan {

namespace {

using Js::EndsWith;
using Js::Equals;
using Js::Token;
using Js::TokenType;

const QLatin1String DisplayProperties[] = {
    QLatin1String("text"),
    QLatin1String("title"),
    QLatin1String("placeholderText"),
    QLatin1String("description"),
    QLatin1String("tooltip"),
    QLatin1String("toolTip"),
    QLatin1String("label"),
    QLatin1String("displayText"),
    QLatin1String("summary"),
    QLatin1String("subtitle"),
    QLatin1String("header"),
};

const QLatin1String Modifiers[] = {
    QLatin1String("default"),
    QLatin1String("required"),
    QLatin1String("readonly"),
    QLatin1String("final"),
    QLatin1String("virtual"),
    QLatin1String("override"),
};

// Ends in @p suffix after a lower-case letter or digit, as "iconSource" does.
bool EndsCamelCase(QStringView name, QLatin1String suffix)
{
    if (name.size() <= suffix.size() || !EndsWith(name, suffix))
        return false;
    const QChar before = name.at(name.size() - suffix.size() - 1);
    return before.isLower() || before.isDigit();
}

bool IsUrlName(QStringView name)
{
    return Equals(name, QLatin1String("source")) || Equals(name, QLatin1String("url"))
        || Equals(name, QLatin1String("src")) || EndsCamelCase(name, QLatin1String("Source"))
        || EndsCamelCase(name, QLatin1String("Url")) || EndsCamelCase(name, QLatin1String("URL"));
}

// Icon, iconName, iconSource, and the camel-case names ending so: idleIconSource, overflowIconName.
bool IsIconName(QStringView name)
{
    return Equals(name, QLatin1String("icon")) || Equals(name, QLatin1String("iconName"))
        || Equals(name, QLatin1String("iconSource"))
        || EndsCamelCase(name, QLatin1String("IconName"))
        || EndsCamelCase(name, QLatin1String("IconSource"));
}

// The types that take a theme icon name in their source: Kirigami's Icon, Plasma's IconItem,
// Kirigami's icon groups and Controls' IconImage.
bool IsIconType(QStringView type)
{
    return Equals(type, QLatin1String("Icon")) || Equals(type, QLatin1String("IconItem"))
        || Equals(type, QLatin1String("IconPropertiesGroup"))
        || Equals(type, QLatin1String("IconImage"));
}

// A grouped property that holds an icon: Controls' and Kirigami's "icon", and Kirigami's icon
// groups named for what they show ("handleOpenIcon", "handleClosedIcon").
bool IsIconGroup(QStringView name)
{
    return Equals(name, QLatin1String("icon")) || EndsCamelCase(name, QLatin1String("Icon"));
}

// What an icon type or an icon group takes a name in.
bool IsIconPart(QStringView name)
{
    return Equals(name, QLatin1String("source")) || Equals(name, QLatin1String("name"))
        || Equals(name, QLatin1String("fallback")) || Equals(name, QLatin1String("placeholder"));
}

bool IsDisplayName(QStringView name)
{
    for (const QLatin1String& entry : DisplayProperties) {
        if (Equals(name, entry))
            return true;
    }
    return EndsCamelCase(name, QLatin1String("Text"))
        || EndsCamelCase(name, QLatin1String("Title"));
}

bool IsModifier(QStringView name)
{
    for (const QLatin1String& entry : Modifiers) {
        if (Equals(name, entry))
            return true;
    }
    return false;
}

class QmlScanner {
public:
    // The text is a QStringView, or TextWindows for one too large to decode whole.
    template <typename Text>
    QmlScanner(const Text& text, References& references)
        : tokens(text)
        , references(references)
        , finder(tokens, MakeDialect(), references)
    {
    }

    void Run()
    {
        CollectDeclared();
        int index = 0;
        int release = 0;
        while (Has(index)) {
            ReleaseBehind(index, release);
            index = Step(index);
        }
    }

private:
    struct Frame {
        bool list = false;
        bool listElement = false;
        QString group; // a grouped property's name: "icon" in "icon { name: ... }"
        int body = -1; // an object's first token after its brace
        QString typeName; // an object's type as written, "D.Foo"; empty for any other frame
        qsizetype typeAt = 0; // where its last name begins
        Js::Context context; // a list's: its elements are values of one binding

        /** An object's type, its last name; empty for any other frame. */
        QStringView Type() const { return QStringView(typeName).mid(typeAt); }
    };

    Js::Dialect MakeDialect() const
    {
        Js::Dialect dialect;
        dialect.qml = true;
        dialect.moduleQualifiers = &moduleQualifiers;
        dialect.scriptQualifiers = &scriptQualifiers;
        dialect.stackViews = &stackViews;
        return dialect;
    }

    QStringView TextOf(int index) const
    {
        const Token& token = tokens.at(size_t(index));
        return tokens.Spelling(token);
    }

    bool Has(int index) const { return index >= 0 && tokens.Has(size_t(index)); }
    const Token* TokenAt(int index) const
    {
        return index >= 0 ? tokens.Find(size_t(index)) : nullptr;
    }
    int Count() const { return int(tokens.size()); }

    // Lets the tokens go that are well behind @p index, once per chunk: each pass reads forward,
    // looking back a token or two, and what a frame needs of its object it holds itself.
    void ReleaseBehind(int index, int& next) const
    {
        if (index < next)
            return;
        tokens.Release(qsizetype(index) - 8);
        next = index + int(Js::Tokens::chunkSize);
    }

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

    bool IsUpper(int index) const { return IsIdentifier(index) && TextOf(index).at(0).isUpper(); }

    bool SameLine(int index) const
    {
        const Token* token = TokenAt(index);
        return token && !token->newlineBefore;
    }

    QString Cooked(int index) const
    {
        const Token& token = tokens.at(index);
        QString value;
        Js::AppendCooked(tokens.Content(token), value);
        return value;
    }

    // Past the last name of "a.b.c" that starts at @p index, an identifier.
    int NameEnd(int index) const
    {
        int end = index + 1;
        while (IsPunctuator(end, QLatin1String(".")) && IsIdentifier(end + 1))
            end += 2;
        return end;
    }

    QString JoinName(int begin, int end) const
    {
        if (end == begin + 1)
            return TextOf(begin).toString(); // most names are one word: copy it, exactly sized
        QString name;
        for (int index = begin; index < end; index += 2) {
            if (index > begin)
                name += QLatin1Char('.');
            name.append(TextOf(index));
        }
        return name;
    }

    void Add(Kind kind, Certainty certainty, const QString& value, qsizetype offset,
        const QString& name = QString(), const QString& version = QString())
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

    // A type written as a name: "Foo", or "D.Foo" with the qualifier of an import.
    void AddTypeName(int begin, int end)
    {
        if (IsUpper(end - 1))
            Add(Kind::Type, Certainty::Certain, JoinName(begin, end), tokens.at(begin).start);
    }

    // The type that qualifies an attached property, a grouped one or an enum value:
    // Layout.fillWidth, D.Foo.bar.
    void AddQualifierType(int begin, int end)
    {
        if (end - begin < 3)
            return;
        const QStringView first = TextOf(begin);
        if (moduleQualifiers.Contains(first)) {
            if (end - begin >= 5 && IsUpper(begin + 2))
                AddTypeName(begin, begin + 3);
            return;
        }
        if (scriptQualifiers.Contains(first) || !IsUpper(begin) || Js::IsEngineGlobal(first))
            return;
        AddTypeName(begin, begin + 1);
    }

    // At "Foo {" or "D.Foo {": past the brace, or -1.
    int ObjectStart(int index) const
    {
        if (!IsIdentifier(index))
            return -1;
        const int end = NameEnd(index);
        return IsUpper(end - 1) && IsPunctuator(end, QLatin1String("{")) ? end + 1 : -1;
    }

    void OpenObject(int begin, int end)
    {
        AddTypeName(begin, end);
        Frame frame;
        frame.typeName = JoinName(begin, end);
        frame.typeAt = frame.typeName.size() - TextOf(end - 1).size();
        frame.listElement = Equals(frame.Type(), QLatin1String("ListElement"));
        frame.body = end + 1;
        frames.push_back(frame);
    }

    // An object or brace that is open where CollectIds() reads: an object's type and first body
    // token, or none for a brace of another kind.
    struct Open {
        QString type;
        int body;
    };

    // The type of each object that has an id, and the target of each PropertyChanges, so that a
    // binding can be told an icon's wherever it stands in the document.
    void CollectIds()
    {
        std::vector<Open> open;
        int release = 0;
        for (int index = 0; Has(index);) {
            ReleaseBehind(index, release);
            index = StepIds(index, open);
        }
    }

    // CollectIds()'s reading of the token at @p index; answers where it goes on.
    int StepIds(int index, std::vector<Open>& open)
    {
        const int body = ObjectStart(index);
        if (body >= 0) {
            open.push_back({ TextOf(body - 2).toString(), body });
            return body;
        }
        // A dotted name that opens no object has no part that does, as each ends where it
        // ends: it is passed whole, so that a long one costs its length once, not squared.
        if (IsIdentifier(index) && !IsPunctuator(index + 1, QLatin1String(":")))
            return std::max(index, NameEnd(index) - 1) + 1;
        if (IsPunctuator(index, QLatin1String("{"))
            || tokens.at(index).type == TokenType::TemplateHead) {
            open.push_back({ QString(), -1 });
        } else if (IsPunctuator(index, QLatin1String("}"))
            || tokens.at(index).type == TokenType::TemplateTail) {
            if (!open.empty())
                open.pop_back();
        } else if (!open.empty() && open.back().body >= 0 && IsIdentifier(index)
            && IsPunctuator(index + 1, QLatin1String(":")) && IsIdentifier(index + 2)
            && (index == open.back().body || tokens.at(index).newlineBefore
                || IsPunctuator(index - 1, QLatin1String(";")))) {
            if (Is(index, QLatin1String("id"))) {
                idTypes.insert(TextOf(index + 2).toString(), open.back().type);
                if (Equals(open.back().type, QLatin1String("StackView")))
                    stackViews.Insert(TextOf(index + 2).toString());
            } else if (Is(index, QLatin1String("target"))
                && Equals(open.back().type, QLatin1String("PropertyChanges")))
                targets.insert(open.back().body, TextOf(index + 2).toString());
        }
        return index + 1;
    }

    bool IsIconId(QStringView id) const
    {
        const auto type = idTypes.constFind(id.toString());
        return type != idTypes.constEnd() && IsIconType(*type);
    }

    // "property alias name: id.part", which declares an icon's property if the id's object is an
    // icon: known only once every id is.
    struct Alias {
        QString name;
        QString id;
        QString part;
    };

    // The properties that the document declares, and with them its ids, in one reading of its
    // tokens: the ids' reading runs ahead of the properties', as a large document's tokens are let
    // go behind the two.
    void CollectDeclared()
    {
        std::vector<Open> open;
        std::vector<Alias> aliases;
        int ids = 0;
        int release = 0;
        for (int index = 0; Has(index + 2); ++index) {
            while (ids <= index && Has(ids))
                ids = StepIds(ids, open);
            ReleaseBehind(index, release);
            StepProperties(index, aliases);
        }
        while (Has(ids))
            ids = StepIds(ids, open);
        for (const Alias& alias : aliases) {
            if (IsIconPart(alias.part) && IsIconId(alias.id))
                iconProperties.Insert(alias.name);
        }
    }

    void StepProperties(int index, std::vector<Alias>& aliases)
    {
        if (!Is(index, QLatin1String("property")) || !IsIdentifier(index + 1))
            return;
        if (Is(index + 1, QLatin1String("url")) && IsIdentifier(index + 2)) {
            urlProperties.Insert(TextOf(index + 2).toString());
        } else if ((Is(index + 1, QLatin1String("string")) || Is(index + 1, QLatin1String("var")))
            && IsIdentifier(index + 2)) {
            textProperties.Insert(TextOf(index + 2).toString());
        } else if (Is(index + 1, QLatin1String("alias")) && IsIdentifier(index + 2)
            && IsPunctuator(index + 3, QLatin1String(":")) && IsIdentifier(index + 4)
            && IsPunctuator(index + 5, QLatin1String(".")) && IsIdentifier(index + 6)) {
            aliases.push_back({ TextOf(index + 2).toString(), TextOf(index + 4).toString(),
                TextOf(index + 6).toString() });
        } else if (Is(index + 1, QLatin1String("list"))
            && IsPunctuator(index + 2, QLatin1String("<")) && Is(index + 3, QLatin1String("url"))
            && IsPunctuator(index + 4, QLatin1String(">")) && IsIdentifier(index + 5)) {
            urlProperties.Insert(TextOf(index + 5).toString());
        }
    }

    // Whether the binding of the name [@p begin, @p end) takes a theme icon name.
    bool IsIconBinding(int begin, int end) const
    {
        const Frame& frame = frames.back();
        const QStringView name = TextOf(end - 1);
        if (end - begin >= 3) {
            const QStringView first = TextOf(begin);
            if (end - begin != 3 || !IsIconPart(name))
                return false;
            // An id is judged by its object's type; any other name, as an icon group's is.
            return idTypes.contains(first.toString()) ? IsIconId(first) : IsIconGroup(first);
        }
        // The document's own declarations are its root object's properties.
        if (IsIconName(name) || (frames.size() == 2 && iconProperties.Contains(name)))
            return true;
        if (!IsIconPart(name))
            return false;
        if (IsIconGroup(frame.group) || IsIconType(frame.Type()))
            return true;
        if (!Equals(frame.Type(), QLatin1String("PropertyChanges")))
            return false;
        const auto target = targets.constFind(frame.body);
        return target != targets.constEnd() && IsIconId(*target);
    }

    // The object type and property that the binding of the name [@p begin, @p end) stands in,
    // for a type that the document does not define: what that type declares judges the literal
    // better than the name does. The document's own declarations, a PropertyChanges (whose
    // properties are its target's), attached properties and ids' properties keep the name's
    // judgement.
    void TypedBinding(int begin, int end, const Js::Context& context)
    {
        if (context.listElement || context.display || frames.empty())
            return;
        const Frame* object = &frames.back();
        QString property;
        if (object->typeName.isEmpty() && !object->group.isEmpty() && frames.size() >= 2
            && end == begin + 1) {
            property = object->group + QLatin1Char('.') + TextOf(begin).toString();
            object = &frames.at(frames.size() - 2);
        } else if (end == begin + 1) {
            property = TextOf(begin).toString();
        } else if (end == begin + 3 && !TextOf(begin).at(0).isUpper()
            && !idTypes.contains(TextOf(begin).toString())) {
            property = JoinName(begin, end);
        } else {
            return;
        }
        if (object->typeName.isEmpty() || object->list
            || Equals(object->Type(), QLatin1String("PropertyChanges")))
            return;
        const QStringView name = TextOf(end - 1);
        if (frames.size() == 2 && end == begin + 1
            && (urlProperties.Contains(name) || textProperties.Contains(name)
                || iconProperties.Contains(name)))
            return;
        bindingType = object->typeName;
        bindingProperty = property;
    }

    // What the binding of the name [@p begin, @p end) makes of its strings; @p declared is the
    // type of a property declared there.
    Js::Context BindingContext(int begin, int end, QStringView declared = QStringView()) const
    {
        const QStringView name = TextOf(end - 1);
        Js::Context context;
        context.listElement = frames.back().listElement;
        if (context.listElement)
            return context;
        const bool text = Equals(declared, QLatin1String("string"))
            || Equals(declared, QLatin1String("var"))
            || (declared.isEmpty() && end == begin + 1 && frames.size() == 2
                && textProperties.Contains(name));
        if (IsIconBinding(begin, end)) {
            context.url = true;
            context.icon = true;
        } else if (Equals(declared, QLatin1String("url"))
            || (declared.isEmpty() && urlProperties.Contains(name))) {
            context.url = true;
        } else if (IsDisplayName(name)) {
            context.display = true;
        } else if (!text) {
            context.url = IsUrlName(name);
        }
        return context;
    }

    int Step(int index)
    {
        const bool list = frames.back().list;
        if (IsPunctuator(index, QLatin1String("}"))) {
            while (frames.size() > 1 && frames.back().list)
                frames.pop_back();
            if (frames.size() > 1)
                frames.pop_back();
            return index + 1;
        }
        if (IsPunctuator(index, QLatin1String("]"))) {
            if (list)
                frames.pop_back();
            return index + 1;
        }
        if (IsPunctuator(index, QLatin1String(";")) || IsPunctuator(index, QLatin1String(",")))
            return index + 1;
        if (list) {
            const int body = ObjectStart(index);
            if (body >= 0) {
                OpenObject(index, body - 1);
                return body;
            }
            const Js::Context context = frames.back().context;
            return ScanRegion(index, true, context);
        }
        return ParseMember(index);
    }

    int ParseMember(int index)
    {
        if (!IsIdentifier(index))
            return ScanRegion(index, false, Js::Context());
        const bool document = frames.size() == 1;
        if (document && Is(index, QLatin1String("import")))
            return ParseImport(index);
        if (document && Is(index, QLatin1String("pragma")) && IsIdentifier(index + 1)) {
            int at = index + 1;
            while (SameLine(at) && !IsPunctuator(at, QLatin1String(";")))
                ++at;
            return at;
        }
        int at = index;
        while (IsModifier(TextOf(at)) && IsIdentifier(at + 1) && SameLine(at + 1))
            ++at;
        if (Is(at, QLatin1String("property")) && IsIdentifier(at + 1))
            return ParseProperty(at);
        if (at > index) {
            // "required name" marks a property that the type has already.
            return at + 1;
        }
        if (Is(index, QLatin1String("signal")) && IsIdentifier(index + 1))
            return ParseSignal(index + 2);
        if (Is(index, QLatin1String("function")) && IsIdentifier(index + 1))
            return ParseFunction(index);
        if (Is(index, QLatin1String("enum")) && IsIdentifier(index + 1)
            && IsPunctuator(index + 2, QLatin1String("{"))) {
            int end = index + 3;
            while (Has(end) && !IsPunctuator(end, QLatin1String("}")))
                ++end;
            return end + 1;
        }
        if (Is(index, QLatin1String("component")) && IsIdentifier(index + 1)
            && IsPunctuator(index + 2, QLatin1String(":"))) {
            Add(Kind::InlineComponent, Certainty::Certain, TextOf(index + 1).toString(),
                tokens.at(index + 1).start);
            const int body = ObjectStart(index + 3);
            if (body < 0)
                return index + 3;
            OpenObject(index + 3, body - 1);
            return body;
        }

        const int end = NameEnd(index);
        if (IsPunctuator(end, QLatin1String("{"))) {
            if (IsUpper(end - 1)) {
                OpenObject(index, end);
            } else {
                AddQualifierType(index, end);
                Frame group;
                group.group = TextOf(end - 1).toString();
                frames.push_back(group);
            }
            return end + 1;
        }
        if (Is(end, QLatin1String("on")) && IsIdentifier(end + 1)) {
            const int target = NameEnd(end + 1);
            if (IsPunctuator(target, QLatin1String("{"))) {
                OpenObject(index, end);
                return target + 1;
            }
        }
        if (IsPunctuator(end, QLatin1String(":"))) {
            AddQualifierType(index, end);
            const Js::Context context = BindingContext(index, end);
            TypedBinding(index, end, context);
            const int next = ParseValue(end + 1, context);
            bindingType.clear();
            bindingProperty.clear();
            return next;
        }
        return ScanRegion(index, false, Js::Context());
    }

    int ParseImport(int index)
    {
        int at = index + 1;
        if (SameLine(at) && tokens.at(at).type == TokenType::String) {
            const int string = at++;
            if (!tokens.at(string).terminated)
                return at;
            const QString value = Cooked(string);
            if (SameLine(at) && tokens.at(at).type == TokenType::Number)
                ++at;
            QString name;
            if (SameLine(at) && Is(at, QLatin1String("as")) && IsIdentifier(at + 1)) {
                name = TextOf(at + 1).toString();
                at += 2;
            }
            const bool script
                = value.endsWith(QLatin1String(".js")) || value.endsWith(QLatin1String(".mjs"));
            if (!name.isEmpty())
                (script ? scriptQualifiers : moduleQualifiers).Insert(name);
            Add(script ? Kind::ImportScript : Kind::ImportDirectory, Certainty::Certain, value,
                tokens.at(string).ContentStart(), name);
            return at;
        }
        if (!SameLine(at) || !IsIdentifier(at))
            return at;
        const int begin = at;
        at = begin + 1;
        while (SameLine(at + 1) && IsPunctuator(at, QLatin1String(".")) && IsIdentifier(at + 1))
            at += 2;
        const QString module = JoinName(begin, at);
        QString version;
        if (SameLine(at)
            && (tokens.at(at).type == TokenType::Number || Is(at, QLatin1String("auto")))) {
            version = TextOf(at).toString();
            ++at;
        }
        QString name;
        if (SameLine(at) && Is(at, QLatin1String("as")) && IsIdentifier(at + 1)) {
            name = TextOf(at + 1).toString();
            moduleQualifiers.Insert(name);
            at += 2;
        }
        Add(Kind::ImportModule, Certainty::Certain, module, tokens.at(begin).start, name, version);
        return at;
    }

    // At the type of a property declaration or an annotation: "Foo", "D.Foo", "list<Foo>".
    int ParseType(int at, QStringView* declared = nullptr)
    {
        int lists = 0;
        while (Is(at, QLatin1String("list")) && IsPunctuator(at + 1, QLatin1String("<"))) {
            at += 2;
            ++lists;
        }
        if (!IsIdentifier(at))
            return at;
        const int end = NameEnd(at);
        AddTypeName(at, end);
        if (declared && lists <= 1 && end == at + 1)
            *declared = TextOf(at);
        at = end;
        for (; lists > 0 && IsPunctuator(at, QLatin1String(">")); --lists)
            ++at;
        return at;
    }

    int ParseProperty(int index)
    {
        QStringView declared;
        int at = ParseType(index + 1, &declared);
        if (!IsIdentifier(at))
            return at;
        const int name = at++;
        if (!IsPunctuator(at, QLatin1String(":")))
            return at;
        if (declared.isEmpty())
            declared = QStringView(u"?"); // a type that says nothing of strings
        return ParseValue(at + 1, BindingContext(name, name + 1, declared));
    }

    // After "signal name".
    int ParseSignal(int at)
    {
        if (!IsPunctuator(at, QLatin1String("(")))
            return at;
        ++at;
        while (Has(at) && !IsPunctuator(at, QLatin1String(")"))
            && !IsPunctuator(at, QLatin1String("{")) && !IsPunctuator(at, QLatin1String("}"))) {
            if (IsIdentifier(at)) {
                const int end = NameEnd(at);
                AddTypeName(at, end);
                at = end;
            } else {
                ++at;
            }
        }
        return IsPunctuator(at, QLatin1String(")")) ? at + 1 : at;
    }

    int ParseFunction(int index)
    {
        int at = index + 2;
        if (!IsPunctuator(at, QLatin1String("(")))
            return ScanRegion(index, false, Js::Context());
        ++at;
        while (Has(at) && !IsPunctuator(at, QLatin1String(")"))
            && !IsPunctuator(at, QLatin1String("{")) && !IsPunctuator(at, QLatin1String("}"))) {
            if (IsPunctuator(at, QLatin1String(":")))
                at = ParseType(at + 1);
            else
                ++at;
        }
        if (IsPunctuator(at, QLatin1String(")")))
            ++at;
        if (IsPunctuator(at, QLatin1String(":")))
            at = ParseType(at + 1);
        if (!IsPunctuator(at, QLatin1String("{")))
            return at;
        // Its tokens are let go behind the search for its end, as a large body would hold them
        // all; the finder lexes them again.
        int depth = 0;
        int end = at;
        int release = at;
        for (; Has(end); ++end) {
            ReleaseBehind(end, release);
            if (IsPunctuator(end, QLatin1String("{"))) {
                ++depth;
            } else if (IsPunctuator(end, QLatin1String("}")) && --depth == 0) {
                ++end;
                break;
            }
        }
        finder.Scan(at, end, Js::Context());
        return end;
    }

    int ParseValue(int at, const Js::Context& context)
    {
        const int body = ObjectStart(at);
        if (body >= 0) {
            OpenObject(at, body - 1);
            return body;
        }
        if (IsPunctuator(at, QLatin1String("[")) && ObjectStart(at + 1) >= 0) {
            Frame frame;
            frame.list = true;
            frame.context = context;
            frames.push_back(frame);
            return at + 1;
        }
        return ScanRegion(at, false, context, true);
    }

    static bool IsOpening(const Token& token, QStringView spelling)
    {
        return token.type == TokenType::TemplateHead
            || (token.type == TokenType::Punctuator && spelling.size() == 1
                && (spelling.at(0) == QLatin1Char('(') || spelling.at(0) == QLatin1Char('[')
                    || spelling.at(0) == QLatin1Char('{')));
    }

    static bool IsClosing(const Token& token, QStringView spelling)
    {
        return token.type == TokenType::TemplateTail
            || (token.type == TokenType::Punctuator && spelling.size() == 1
                && (spelling.at(0) == QLatin1Char(')') || spelling.at(0) == QLatin1Char(']')
                    || spelling.at(0) == QLatin1Char('}')));
    }

    // Whether an expression could end with the token at @p index.
    bool EndsOperand(int index) const
    {
        const Token& token = tokens.at(index);
        switch (token.type) {
        case TokenType::Identifier:
            return !(Is(index, QLatin1String("in")) || Is(index, QLatin1String("instanceof"))
                || Is(index, QLatin1String("typeof")) || Is(index, QLatin1String("new"))
                || Is(index, QLatin1String("void")) || Is(index, QLatin1String("delete"))
                || Is(index, QLatin1String("return")) || Is(index, QLatin1String("as"))
                || Is(index, QLatin1String("else")));
        case TokenType::TemplateHead:
        case TokenType::TemplateMiddle:
            return false;
        case TokenType::Punctuator:
            return IsClosing(token, TextOf(index)) || Is(index, QLatin1String("++"))
                || Is(index, QLatin1String("--"));
        default:
            return true;
        }
    }

    // Whether the token at @p index, first on its line, carries on the expression before it.
    bool Continues(int index) const
    {
        const Token& token = tokens.at(index);
        if (token.type == TokenType::Identifier) {
            return Is(index, QLatin1String("else")) || Is(index, QLatin1String("catch"))
                || Is(index, QLatin1String("finally")) || Is(index, QLatin1String("in"))
                || Is(index, QLatin1String("instanceof"));
        }
        if (token.type != TokenType::Punctuator)
            return false;
        return !(Is(index, QLatin1String("{")) || Is(index, QLatin1String("}"))
            || Is(index, QLatin1String("!")) || Is(index, QLatin1String("~"))
            || Is(index, QLatin1String("++")) || Is(index, QLatin1String("--")));
    }

    // Past the JavaScript statement or expression that starts at @p begin: at a semicolon, at a
    // closing bracket of the structure around it, or at a line break where it cannot go on.
    //   The tokens are let go behind the search, so that one binding of a large text does not hold
    // them all: what is read next lexes them again.
    int RegionEnd(int begin, bool list) const
    {
        int depth = 0;
        int release = begin;
        for (int at = begin; Has(at); ++at) {
            ReleaseBehind(at, release);
            const Token& token = tokens.at(at);
            const QStringView spelling = TextOf(at);
            if (at > begin && depth == 0) {
                if (IsPunctuator(at, QLatin1String(";"))
                    || (list && IsPunctuator(at, QLatin1String(","))))
                    return at;
                if (token.newlineBefore && EndsOperand(at - 1) && !Continues(at))
                    return at;
            }
            if (IsOpening(token, spelling)) {
                ++depth;
            } else if (IsClosing(token, spelling)) {
                if (depth == 0)
                    return at;
                --depth;
            }
        }
        return Count();
    }

    int ScanRegion(int begin, bool list, const Js::Context& context, bool binding = false)
    {
        const int end = RegionEnd(begin, list);
        if (end == begin) {
            const bool closes = IsPunctuator(begin, QLatin1String("}"))
                || IsPunctuator(begin, QLatin1String("]"));
            return closes ? begin : begin + 1;
        }
        const Token& token = tokens.at(begin);
        if (binding && end == begin + 1
            && (token.type == TokenType::String || token.type == TokenType::Template)) {
            if (token.terminated)
                AddBindingLiteral(begin, context);
            return end;
        }
        finder.Scan(begin, end, context);
        return end;
    }

    void AddBindingLiteral(int index, const Js::Context& context)
    {
        if (context.display)
            return;
        const Token& token = tokens.at(index);
        QString scratch;
        const QStringView value = Js::Cooked(tokens.Content(token), scratch);
        const qsizetype offset = token.ContentStart();
        const qsizetype before = references.size();
        if (context.url && !context.listElement) {
            if (!value.isEmpty()) {
                Add(Kind::Url, Certainty::Certain, value.toString(), offset);
                references.back().icon = context.icon;
            }
        } else if (Js::IsPathLike(value)) {
            Add(Kind::Url,
                Js::IsExplicitResource(value) ? Certainty::Certain : Certainty::Unverified,
                value.toString(), offset);
        } else if (!bindingType.isEmpty() && !value.isEmpty() && !HasBlank(value)) {
            Add(Kind::Url, Certainty::Unverified, value.toString(), offset);
            references.back().untyped = true;
        }
        if (references.size() > before && !bindingType.isEmpty()) {
            references.back().objectType = bindingType;
            references.back().property = bindingProperty;
        }
    }

    static bool HasBlank(QStringView value)
    {
        return std::any_of(value.cbegin(), value.cend(), [](QChar c) { return c.isSpace(); });
    }

public:
    QmlDeclarations Declarations()
    {
        CollectIds();
        QmlDeclarations declared;
        int release = 0;
        for (int index = 0; Has(index); ++index) {
            ReleaseBehind(index, release);
            const int body = ObjectStart(index);
            if (body >= 0) {
                declared.rootType = JoinName(index, body - 1);
                break;
            }
        }
        release = 0;
        for (int index = 0; Has(index + 2); ++index) {
            ReleaseBehind(index, release);
            if (!Is(index, QLatin1String("property")) || !IsIdentifier(index + 1))
                continue;
            if (Is(index + 1, QLatin1String("alias")) && IsIdentifier(index + 2)) {
                if (IsPunctuator(index + 3, QLatin1String(":")) && IsIdentifier(index + 4)
                    && IsPunctuator(index + 5, QLatin1String(".")) && IsIdentifier(index + 6)
                    && IsIconPart(TextOf(index + 6)) && IsIconId(TextOf(index + 4)))
                    declared.properties.insert(
                        TextOf(index + 2).toString(), QStringLiteral("icon"));
            } else if (Is(index + 1, QLatin1String("list"))
                && IsPunctuator(index + 2, QLatin1String("<")) && IsIdentifier(index + 3)
                && IsPunctuator(index + 4, QLatin1String(">")) && IsIdentifier(index + 5)) {
                declared.properties.insert(TextOf(index + 5).toString(),
                    Is(index + 3, QLatin1String("url")) ? QStringLiteral("url")
                                                        : TextOf(index + 3).toString());
            } else if (IsIdentifier(index + 2)) {
                const int end = NameEnd(index + 1);
                if (!IsIdentifier(end))
                    continue;
                // An icon's name wins over the type that also takes a URL, as for Qt's own types.
                const bool text = end == index + 2
                    && (Is(index + 1, QLatin1String("url"))
                        || Is(index + 1, QLatin1String("string"))
                        || Is(index + 1, QLatin1String("var")));
                declared.properties.insert(TextOf(end).toString(),
                    text && IsIconName(TextOf(end)) ? QStringLiteral("icon")
                                                    : JoinName(index + 1, end));
            }
        }
        return declared;
    }

private:
    const Js::Tokens tokens;
    References& references;
    Js::NameSet moduleQualifiers;
    Js::NameSet scriptQualifiers;
    Js::NameSet urlProperties;
    Js::NameSet textProperties; // declared string or var
    Js::NameSet stackViews;
    Js::NameSet iconProperties; // aliases of an icon's source or name
    QHash<QString, QString> idTypes; // an object's id to its type's last name
    QHash<int, QString> targets; // a PropertyChanges' first body token to its target's id
    Js::ReferenceFinder finder;
    std::vector<Frame> frames { Frame() };
    QString bindingType; // the binding being parsed: see TypedBinding()
    QString bindingProperty;
};

} // namespace

References ScanQml(QStringView text)
{
    References references;
    QmlScanner(text, references).Run();
    return references;
}

References ScanQml(const TextWindows& text)
{
    References references;
    QmlScanner(text, references).Run();
    return references;
}

QmlDeclarations ScanQmlDeclarations(QStringView text)
{
    References unused;
    return QmlScanner(text, unused).Declarations();
}

QmlDeclarations ScanQmlDeclarations(const TextWindows& text)
{
    References unused;
    return QmlScanner(text, unused).Declarations();
}

bool IsUrlPropertyName(QStringView name)
{
    return IsUrlName(name);
}

} // namespace Orvanta::Tessary::Tool::Scan
