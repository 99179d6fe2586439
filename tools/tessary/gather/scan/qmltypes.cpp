#include "gather/scan/qmltypes.h"

#include "gather/scan/reference.h"
#include "gather/scan/textwindows.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace Orvanta::Tessary::Tool::Scan {

namespace {

enum class TokenType { End, Identifier, String, Number, Punctuation };

struct Token {
    TokenType type = TokenType::End;
    QStringView text; // a string's content without its quotes, escapes not yet decoded
    bool escaped = false; // a string with a backslash in it
};

// The files are ASCII but for the odd comment, so the common case is decided without a table.
inline bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

inline bool IsAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

inline bool IsIdentifierStart(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return IsAsciiLetter(u) || u == u'_' || u == u'$';
    return c.isLetter();
}

inline bool IsIdentifierPart(QChar c)
{
    // A dot joins "QtQuick.tooling" in the import line into one token; no value needs it apart.
    const char16_t u = c.unicode();
    if (u < 0x80)
        return IsAsciiLetter(u) || IsAsciiDigit(u) || u == u'_' || u == u'$' || u == u'.';
    return c.isLetterOrNumber();
}

inline bool IsSpace(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u == u' ' || (u >= u'\t' && u <= u'\r');
    return c.isSpace();
}

class Lexer {
public:
    explicit Lexer(QStringView text)
        : begin(reinterpret_cast<const char16_t*>(text.data()))
        , end(begin + text.size())
        , at(begin)
    {
        Advance();
    }

    // A text too large to decode whole, read a window at a time.
    explicit Lexer(const TextWindows& text)
        : windows(&text)
        , least(4 * text.CutBytes())
    {
        Load(0, least);
        Advance();
    }

    const Token& Current() const { return current; }

    void Advance()
    {
        // Each token, and the blanks up to the next one, which NextIs() looks at, must lie in the
        // window: short of that, the token is lexed again in a window twice as long at the least.
        constexpr qsizetype margin = 8;
        bool kept = false;
        for (;;) {
            const char16_t* const from = at;
            Lex();
            if (!windows || last || end - SkipBlanksAndComments(at) >= margin)
                return;
            const qsizetype offset = base + (from - begin);
            Load(offset, std::max(least, 2 * qsizetype(end - from)), !kept);
            kept = true;
        }
    }

    bool Is(char punctuation) const
    {
        return current.type == TokenType::Punctuation
            && current.text.at(0) == QLatin1Char(punctuation);
    }

    // Whether the token after the current one is @p punctuation, without moving.
    bool NextIs(char punctuation) const
    {
        const char16_t* next = SkipBlanksAndComments(at);
        return next < end && *next == char16_t(punctuation);
    }

    bool Accept(char punctuation)
    {
        if (!Is(punctuation))
            return false;
        Advance();
        return true;
    }

private:
    void Lex()
    {
        at = SkipBlanksAndComments(at);
        current = Token();
        if (at == end)
            return;
        const char16_t c = *at;
        const char16_t* start = at;
        if (c == u'"' || c == u'\'') {
            ++at;
            bool escaped = false;
            while (at < end && *at != c && *at != u'\n') {
                if (*at == u'\\') {
                    escaped = true;
                    if (at + 1 < end)
                        ++at;
                }
                ++at;
            }
            current = { TokenType::String, View(start + 1, at), escaped };
            if (at < end && *at == c)
                ++at;
            return;
        }
        if (IsIdentifierStart(QChar(c))) {
            while (at < end && IsIdentifierPart(QChar(*at)))
                ++at;
            current = { TokenType::Identifier, View(start, at), false };
            return;
        }
        if (IsAsciiDigit(c)) {
            while (at < end && IsIdentifierPart(QChar(*at)))
                ++at;
            current = { TokenType::Number, View(start, at), false };
            return;
        }
        ++at;
        current = { TokenType::Punctuation, View(start, at), false };
    }

    // Goes on at @p offset of the whole text, in a window of @p units from there at the least. The
    // parser compares a name two tokens after it was read, so the windows of the last few
    // Advance() calls are @p kept: one a call, as those that a call passes over hold no token.
    void Load(qsizetype offset, qsizetype units, bool keep = true)
    {
        if (keep) {
            passed[nextPassed] = std::move(window.text);
            nextPassed = (nextPassed + 1) % std::size(passed);
        }
        window = windows->Decode(offset, units);
        begin = reinterpret_cast<const char16_t*>(window.text.utf16());
        end = begin + window.text.size();
        at = begin + (offset - window.base);
        base = window.base;
        last = window.last;
    }

    static QStringView View(const char16_t* from, const char16_t* to)
    {
        return QStringView(from, to - from);
    }

    const char16_t* SkipBlanksAndComments(const char16_t* from) const
    {
        while (from < end) {
            const char16_t c = *from;
            if (IsSpace(QChar(c))) {
                ++from;
            } else if (c == u'/' && from + 1 < end && from[1] == u'/') {
                while (from < end && *from != u'\n')
                    ++from;
            } else if (c == u'/' && from + 1 < end && from[1] == u'*') {
                from += 2;
                while (from < end && !(*from == u'*' && from + 1 < end && from[1] == u'/'))
                    ++from;
                from = from < end ? from + 2 : end;
            } else {
                break;
            }
        }
        return from;
    }

    const char16_t* begin = nullptr;
    const char16_t* end = nullptr;
    const char16_t* at = nullptr;
    Token current;
    // From windows: the window read, its offset in the whole, whether it is the last, and the
    // windows that the last calls of Advance() moved on from.
    const TextWindows* windows = nullptr;
    qsizetype least = 0;
    TextWindows::Window window;
    qsizetype base = 0;
    bool last = true;
    QString passed[3];
    std::size_t nextPassed = 0;
};

QString Decode(const Token& token)
{
    if (!token.escaped)
        return token.text.toString();
    QString value;
    value.reserve(token.text.size());
    const qsizetype size = token.text.size();
    for (qsizetype at = 0; at < size; ++at) {
        const QChar c = token.text.at(at);
        if (c != QLatin1Char('\\') || at + 1 == size) {
            value.append(c);
            continue;
        }
        const QChar next = token.text.at(++at);
        switch (next.unicode()) {
        case 'n':
            value.append(QLatin1Char('\n'));
            break;
        case 't':
            value.append(QLatin1Char('\t'));
            break;
        case 'r':
            value.append(QLatin1Char('\r'));
            break;
        case 'u': {
            char32_t code = 0;
            int digits = 0;
            while (digits < 4 && at + 1 < size && HexValue(token.text.at(at + 1)) >= 0) {
                code = code * 16 + char32_t(HexValue(token.text.at(++at)));
                ++digits;
            }
            if (digits == 4)
                AppendCodePoint(value, code);
            break;
        }
        default:
            value.append(next);
        }
    }
    return value;
}

// The files nest Module, Component and Property, with an Enum, a Method or a Signal holding a
// further level; a deeper object is malformed and skipped whole.
constexpr int maxDepth = 8;

class Parser {
public:
    // The text is a QStringView, or TextWindows for one too large to decode whole.
    template <typename Text>
    explicit Parser(const Text& text)
        : lexer(text)
    {
    }

    QmlComponents Run()
    {
        // An import line, a stray token or an object that is not a Module is passed over; every
        // turn consumes at least one token.
        while (lexer.Current().type != TokenType::End) {
            if (IsObjectStart()) {
                const bool module = lexer.Current().text == QLatin1String("Module");
                lexer.Advance();
                lexer.Advance();
                if (module)
                    Members(1, [this](QStringView name, int depth) {
                        if (name == QLatin1String("Component")) {
                            Component(depth);
                            return true;
                        }
                        return false;
                    });
                else
                    SkipToClose();
            } else {
                lexer.Advance();
            }
        }
        return std::move(components);
    }

private:
    // "Name {", told apart from "name: value" by the token after it.
    bool IsObjectStart()
    {
        return lexer.Current().type == TokenType::Identifier && lexer.NextIs('{');
    }

    // Skips to the brace that closes an object whose opening brace has been consumed, over any
    // nesting, without recursion.
    void SkipToClose()
    {
        int open = 1;
        while (lexer.Current().type != TokenType::End) {
            if (lexer.Is('{') || lexer.Is('['))
                ++open;
            else if (lexer.Is('}') || lexer.Is(']'))
                --open;
            lexer.Advance();
            if (open == 0)
                return;
        }
    }

    // The members of an object whose opening brace has been consumed, up to and past its closing
    // brace. A child object is handed to @p child, which returns false to have it skipped; a
    // binding goes to OnBinding through Value().
    template <typename Child, typename Binding>
    void Members(int depth, Child child, Binding binding)
    {
        while (lexer.Current().type != TokenType::End) {
            if (lexer.Accept('}'))
                return;
            if (IsObjectStart()) {
                const QStringView name = lexer.Current().text;
                lexer.Advance();
                lexer.Advance();
                if (depth >= maxDepth || !child(name, depth + 1))
                    SkipToClose();
                continue;
            }
            if (lexer.Current().type == TokenType::Identifier) {
                const QStringView name = lexer.Current().text;
                lexer.Advance();
                if (lexer.Accept(':'))
                    binding(name);
                continue;
            }
            // A separator, or a stray token in malformed text.
            lexer.Advance();
        }
    }

    template <typename Child> void Members(int depth, Child child)
    {
        Members(depth, child, [this](QStringView) { SkipValue(); });
    }

    // A value: a literal, an array or an object literal skipped whole, or a single token.
    void SkipValue()
    {
        if (lexer.Accept('[') || lexer.Accept('{')) {
            SkipToClose();
            return;
        }
        if (lexer.Is('-'))
            lexer.Advance();
        if (lexer.Current().type != TokenType::End && !lexer.Is('}'))
            lexer.Advance();
    }

    QString StringValue()
    {
        if (lexer.Current().type != TokenType::String) {
            SkipValue();
            return QString();
        }
        QString value = Decode(lexer.Current());
        lexer.Advance();
        return value;
    }

    bool BoolValue()
    {
        const bool value = lexer.Current().type == TokenType::Identifier
            && lexer.Current().text == QLatin1String("true");
        SkipValue();
        return value;
    }

    // ["QtQuick/Image 2.0", ...]; an element that is no export is left out.
    void Exports(QVector<QmlExport>& exports)
    {
        if (!lexer.Accept('[')) {
            SkipValue();
            return;
        }
        while (lexer.Current().type != TokenType::End) {
            if (lexer.Accept(']'))
                return;
            if (lexer.Is('[') || lexer.Is('{')) {
                lexer.Advance();
                SkipToClose();
                continue;
            }
            if (lexer.Is('}'))
                return; // the component ends inside a broken list
            if (lexer.Current().type == TokenType::String)
                AddExport(Decode(lexer.Current()), exports);
            lexer.Advance();
        }
    }

    static void AddExport(const QString& text, QVector<QmlExport>& exports)
    {
        const qsizetype space = text.indexOf(QLatin1Char(' '));
        const QStringView qualified = QStringView(text).left(space == -1 ? text.size() : space);
        const qsizetype slash = qualified.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0 || slash == qualified.size() - 1)
            return;
        QmlExport entry;
        entry.module = qualified.left(slash).toString();
        entry.name = qualified.mid(slash + 1).toString();
        if (space != -1)
            entry.version = QStringView(text).mid(space + 1).trimmed().toString();
        exports.append(entry);
    }

    void Component(int depth)
    {
        QmlComponent component;
        Members(
            depth,
            [this, &component](QStringView name, int childDepth) {
                if (name != QLatin1String("Property"))
                    return false;
                Property(childDepth, component.properties);
                return true;
            },
            [this, &component](QStringView key) {
                if (key == QLatin1String("name"))
                    component.name = StringValue();
                else if (key == QLatin1String("prototype"))
                    component.prototype = StringValue();
                else if (key == QLatin1String("extension"))
                    component.extension = StringValue();
                else if (key == QLatin1String("exports"))
                    Exports(component.exports);
                else
                    SkipValue();
            });
        if (!component.name.isEmpty())
            components.append(std::move(component));
    }

    void Property(int depth, QVector<QmlProperty>& properties)
    {
        QmlProperty property;
        Members(
            depth, [](QStringView, int) { return false; },
            [this, &property](QStringView key) {
                if (key == QLatin1String("name"))
                    property.name = StringValue();
                else if (key == QLatin1String("type"))
                    property.type = StringValue();
                else if (key == QLatin1String("isList"))
                    property.isList = BoolValue();
                else if (key == QLatin1String("isPointer"))
                    property.isPointer = BoolValue();
                else
                    SkipValue();
            });
        if (property.name.isEmpty())
            return;
        if (IsListType(property.type))
            property.isList = true;
        if (property.type.endsWith(QLatin1Char('*'))) {
            property.type.chop(1);
            property.isPointer = true;
        }
        properties.append(std::move(property));
    }

    Lexer lexer;
    QmlComponents components;
};

// "QList<QUrl>" gives "QUrl"; "QQuickItem*" gives "QQuickItem".
QStringView ElementType(QStringView type)
{
    type = type.trimmed();
    for (const QLatin1String list : { QLatin1String("QList<"), QLatin1String("QVector<"),
             QLatin1String("QQmlListProperty<"), QLatin1String("list<") }) {
        if (type.startsWith(list) && type.endsWith(QLatin1Char('>')))
            return ElementType(type.mid(list.size(), type.size() - list.size() - 1));
    }
    while (type.endsWith(QLatin1Char('*')))
        type.chop(1);
    return type.trimmed();
}

bool IsOneOf(QStringView value, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (value == QLatin1String(name))
            return true;
    }
    return false;
}

bool HasIconName(const QmlComponent& component)
{
    const auto isIconName = [](QStringView name) {
        return IsOneOf(name, { "Icon", "IconItem", "IconImage" });
    };
    if (isIconName(component.name))
        return true;
    for (const QmlExport& entry : component.exports) {
        if (isIconName(entry.name))
            return true;
    }
    return false;
}

bool IsIconPropertyName(QStringView name)
{
    return name == QLatin1String("icon") || name == QLatin1String("iconName")
        || name == QLatin1String("iconSource") || name.endsWith(QLatin1String("Icon"))
        || name.endsWith(QLatin1String("IconName")) || name.endsWith(QLatin1String("IconSource"));
}

bool TakesText(PropertyCategory category)
{
    return category == PropertyCategory::Url || category == PropertyCategory::String
        || category == PropertyCategory::Var;
}

// Prototypes of real files run a dozen deep; a cycle in a broken file is cut here.
constexpr int maxChain = 64;

} // namespace

QmlComponents ScanQmltypes(QStringView text)
{
    return Parser(text).Run();
}

QmlComponents ScanQmltypes(const TextWindows& text)
{
    return Parser(text).Run();
}

bool IsListType(QStringView type)
{
    type = type.trimmed();
    return type.startsWith(QLatin1String("QList<")) || type.startsWith(QLatin1String("QVector<"))
        || type.startsWith(QLatin1String("QQmlListProperty<"))
        || type.startsWith(QLatin1String("list<")) || type == QLatin1String("QStringList")
        || type == QLatin1String("QVariantList") || type == QLatin1String("QUrlList");
}

PropertyCategory CategoryOfType(QStringView type)
{
    type = type.trimmed();
    if (type.isEmpty())
        return PropertyCategory::Unknown;
    if (type == QLatin1String("QStringList"))
        return PropertyCategory::String;
    if (type == QLatin1String("QVariantList") || type == QLatin1String("QVariantMap")
        || type == QLatin1String("QVariantHash"))
        return PropertyCategory::Var;
    if (type == QLatin1String("QUrlList"))
        return PropertyCategory::Url;
    const QStringView element = ElementType(type);
    if (IsOneOf(element, { "QUrl", "url" }))
        return PropertyCategory::Url;
    if (IsOneOf(element, { "QString", "string" }))
        return PropertyCategory::String;
    if (IsOneOf(element, { "QVariant", "var", "variant", "QJSValue" }))
        return PropertyCategory::Var;
    if (element == QLatin1String("QQmlComponent"))
        return PropertyCategory::Component;
    return PropertyCategory::Other;
}

void QmlTypes::Add(const QmlComponents& added)
{
    for (const QmlComponent& component : added) {
        const int index = int(components.size());
        bool used = false;
        if (!byClass.contains(component.name)) {
            byClass.insert(component.name, index);
            used = true;
        }
        for (const QmlExport& entry : component.exports) {
            const QString key = entry.module + QLatin1Char('/') + entry.name;
            if (!byExport.contains(key)) {
                byExport.insert(key, index);
                used = true;
            }
        }
        if (used)
            components.append(component);
    }
}

const QmlComponent* QmlTypes::Find(QStringView module, QStringView typeName) const
{
    QString key;
    key.reserve(module.size() + 1 + typeName.size());
    key.append(module.data(), int(module.size()));
    key.append(QLatin1Char('/'));
    key.append(typeName.data(), int(typeName.size()));
    const auto found = byExport.constFind(key);
    return found == byExport.constEnd() ? nullptr : &components.at(*found);
}

const QmlComponent* QmlTypes::FindClass(QStringView name) const
{
    const auto found = byClass.constFind(name.toString());
    return found == byClass.constEnd() ? nullptr : &components.at(*found);
}

const QmlProperty* QmlTypes::FindProperty(
    const QmlComponent& component, QStringView name, const QmlComponent** owner) const
{
    const QmlComponent* current = &component;
    for (int step = 0; current && step < maxChain; ++step) {
        for (const QmlProperty& property : current->properties) {
            if (property.name == name) {
                *owner = current;
                return &property;
            }
        }
        // An extension's own properties only: its base is QObject, which adds nothing here.
        if (!current->extension.isEmpty()) {
            if (const QmlComponent* extension = FindClass(current->extension)) {
                for (const QmlProperty& property : extension->properties) {
                    if (property.name == name) {
                        *owner = current;
                        return &property;
                    }
                }
            }
        }
        current = current->prototype.isEmpty() ? nullptr : FindClass(current->prototype);
    }
    return nullptr;
}

PropertyType QmlTypes::Property(
    QStringView module, QStringView typeName, QStringView property) const
{
    const QmlComponent* component = Find(module, typeName);
    return component ? Property(*component, property) : PropertyType();
}

PropertyType QmlTypes::Property(const QmlComponent& component, QStringView path) const
{
    PropertyType result;
    const QmlComponent* current = &component;
    QStringView rest = path;
    QStringView groupType;
    bool groupUndescribed = false;
    while (true) {
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        const QStringView name = dot == -1 ? rest : rest.left(dot);
        if (name.isEmpty())
            return PropertyType();
        if (groupUndescribed) {
            // A group declared in QML has a generated type name that no file describes; only its
            // icon parts are known by their names.
            if (dot == -1 && groupType.contains(QLatin1String("Icon"))
                && IsOneOf(name, { "name", "source" })) {
                result = PropertyType();
                result.isIcon = true;
                return result;
            }
            return PropertyType();
        }
        const QmlComponent* owner = nullptr;
        const QmlProperty* found = FindProperty(*current, name, &owner);
        if (!found)
            return PropertyType();
        if (dot != -1) {
            groupType = ElementType(found->type);
            const QmlComponent* group = FindClass(groupType);
            if (group)
                current = group;
            else
                groupUndescribed = true;
            rest = rest.mid(dot + 1);
            continue;
        }
        result.type = found->type;
        result.category = CategoryOfType(found->type);
        result.isList = found->isList;
        if (TakesText(result.category)) {
            const bool grouped = !groupType.isEmpty();
            if (grouped) {
                result.isIcon = groupType.contains(QLatin1String("Icon"))
                    && IsOneOf(name, { "name", "source" });
            } else if (IsIconPropertyName(name)) {
                result.isIcon = true;
            } else if (IsOneOf(name, { "name", "source" })) {
                // The type that declares it, or one between it and the type asked about, is an
                // icon.
                const QmlComponent* step = current;
                for (int count = 0; step && count < maxChain; ++count) {
                    if (HasIconName(*step)) {
                        result.isIcon = true;
                        break;
                    }
                    if (step == owner)
                        break;
                    step = step->prototype.isEmpty() ? nullptr : FindClass(step->prototype);
                }
            }
        }
        return result;
    }
}

} // namespace Orvanta::Tessary::Tool::Scan
