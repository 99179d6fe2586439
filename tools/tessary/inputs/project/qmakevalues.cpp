/*
 * Turns stretches of the current source's text into values, and looks variables up in the scope
 * stack. Expand walks a stretch and hands each $$ to ExpandReference, which reads a variable
 * through Get or calls a replace function, whose arguments come back through Arguments to Expand;
 * expandDepth bounds that recursion. Reads search from the innermost scope outwards, while Set and
 * Unset touch the innermost alone. Values made here carry the file, line and column they come
 * from, so place must be right before Get or Made is called.
 */
#include "inputs/project/qmakeevaluator.h"

#include <QRegularExpression>

namespace Orvanta::Tessary::Tool::Qmake::Detail {

namespace {

bool IsNameChar(QChar c)
{
    // The dot belongs to a name, so $$target.path is one variable, while a slash ends it:
    // $$PWD/src reads PWD.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.');
}

} // namespace

QStringList Texts(const Values& values)
{
    QStringList texts;
    texts.reserve(values.size());
    for (const Value& value : values)
        texts.append(QString(value.text));
    return texts;
}

Value Evaluator::MadeAt(int offset, const QString& text) const
{
    // Without a current source there is no text to count lines in, so the position is 0, 0.
    const TextPosition position = current ? current->At(offset) : TextPosition { 0, 0 };
    return { text, currentFile, position.line, position.column };
}

Value Evaluator::Made(const QString& text) const
{
    return MadeAt(place, text);
}

Values Evaluator::Get(const QString& name) const
{
    // These names are worked out from the current source before any scope is searched, so
    // assigning to them does not change what is read here. They need a current source.
    if (name == QLatin1String("PWD") || name == QLatin1String("IN_PWD"))
        return { Made(current->folder) };
    if (name == QLatin1String("_FILE_"))
        return { Made(current->path) };
    if (name == QLatin1String("_LINE_"))
        return { Made(QString::number(current->At(place).line)) };
    // The innermost scope that holds the name wins, even with an empty list, so a local that was
    // emptied hides an outer value.
    for (int i = scopes.size() - 1; i >= 0; --i) {
        const auto found = scopes.at(i).constFind(name);
        if (found != scopes.at(i).constEnd())
            return *found;
    }
    return {};
}

bool Evaluator::IsSet(const QString& name) const
{
    // A name set to an empty list counts as set. The names that Get() works out itself count only
    // if some scope holds them.
    for (const auto& scope : scopes) {
        if (scope.contains(name))
            return true;
    }
    return false;
}

void Evaluator::Set(const QString& name, Values values)
{
    scopes.last().insert(name, std::move(values));
}

void Evaluator::SetGlobal(const QString& name, Values values)
{
    // A local of the same name still hides this value from Get().
    scopes.first().insert(name, std::move(values));
}

void Evaluator::Unset(const QString& name)
{
    // Only the innermost entry goes, so a value in an outer scope shows through again.
    scopes.last().remove(name);
}

bool Evaluator::IsActiveConfig(const QString& config) const
{
    // Answered before CONFIG is read, so no value there can change what true and false mean.
    if (config == QLatin1String("true"))
        return true;
    if (config == QLatin1String("false"))
        return false;
    const Values configs = Get(QStringLiteral("CONFIG"));
    if (config.contains(QLatin1Char('*')) || config.contains(QLatin1Char('?'))) {
        // The pattern has to match the whole text: linux-* matches the spec linux-g++ but not
        // my-linux-g++.
        const QRegularExpression wildcard(QRegularExpression::anchoredPattern(
            QRegularExpression::wildcardToRegularExpression(config)));
        if (wildcard.match(defaults.specName).hasMatch())
            return true;
        for (const Value& value : configs) {
            if (wildcard.match(value.text).hasMatch())
                return true;
        }
        return false;
    }
    if (config == defaults.specName)
        return true;
    for (const Value& value : configs) {
        if (value.text == config)
            return true;
    }
    return false;
}

QVector<Values> Evaluator::Arguments(const QVector<Range>& ranges)
{
    QVector<Values> arguments;
    // f() comes as one blank range; without this it would count as a call with one empty argument.
    if (ranges.size() == 1 && current->Slice(ranges.first()).trimmed().isEmpty())
        return arguments;
    // An argument that expands to nothing stays as an empty list, so those after it keep their
    // positions.
    for (const Range& range : ranges)
        arguments.append(Expand(range));
    return arguments;
}

QString Evaluator::ExpandedText(Range range)
{
    return Texts(Expand(range)).join(QLatin1Char(' '));
}

// Splits a stretch into values as qmake does: on blanks outside quotes, the quotes and the
// escapes \\ \" \' \$ taken out. A reference that gives a list outside quotes joins its first
// value to the text before it and its last to the text after; inside quotes it gives its values
// joined by blanks.
Values Evaluator::Expand(Range range)
{
    Values out;
    // Left before the depth is raised, so that each increment below has its decrement.
    if (expandDepth >= maxExpandDepth) {
        Stop(QStringLiteral("References nest deeper than %1.").arg(maxExpandDepth));
        return out;
    }
    ++expandDepth;
    // Stays bound to this source's text while a replace function makes another source current and
    // puts this one back.
    const QString& t = current->text;
    QString text;
    bool started = false;
    bool whole = false; // the text is one value taken whole, which keeps its own origin
    Value wholeValue;
    int tokenStart = range.begin;
    QChar quote;
    qsizetype characters = 0;
    const auto flush = [&]() {
        // An empty text gives no value, so a lone "" adds nothing to the list.
        if (started && !text.isEmpty()) {
            Value value = whole ? wholeValue : MadeAt(tokenStart, QString());
            value.text = text;
            characters += text.size();
            out.append(value);
        }
        text.clear();
        started = false;
        whole = false;
    };
    const auto literal = [&](int at, const QString& more) {
        if (!started) {
            started = true;
            tokenStart = at;
        }
        // Text added to a value makes it a new one, placed where it starts here and not where the
        // referenced value came from.
        whole = false;
        text += more;
    };
    int i = range.begin;
    while (i < range.end && flow != Flow::Stop) {
        const QChar c = t.at(i);
        if (quote.isNull() && c.isSpace()) {
            flush();
            ++i;
        } else if (c == QLatin1Char('\\') && i + 1 < range.end
            && QStringLiteral("\\\"'$").contains(t.at(i + 1))) {
            // Both characters are passed at once, so an escaped quote neither opens nor closes. A
            // backslash before anything else is kept, as in C:\dir.
            literal(i, t.at(i + 1));
            i += 2;
        } else if ((c == QLatin1Char('"') || c == QLatin1Char('\''))
            && (quote.isNull() || quote == c)) {
            // The opening quote starts the value at its own position, even before it has text. A
            // quote of the other kind inside is plain text, as in "it's".
            if (quote.isNull())
                literal(i, QString());
            quote = quote.isNull() ? c : QChar();
            ++i;
        } else if (c == QLatin1Char('$') && i + 1 < range.end && t.at(i + 1) == QLatin1Char('$')) {
            const int at = i;
            i += 2;
            Values got;
            // On failure i still stands just after the $$, so what follows is read as plain text.
            if (!ExpandReference(i, range.end, got)) {
                literal(at, QStringLiteral("$$"));
            } else if (!quote.isNull()) {
                literal(at, Texts(got).join(QLatin1Char(' ')));
            } else if (!got.isEmpty()) {
                // With A holding x y z, p$$A/q gives px, y and z/q: the first value joins p and is
                // flushed, the middle ones go straight to the list, and the last stays open for
                // /q. An empty list adds nothing, so p$$A/q would then be p/q.
                if (!started) {
                    started = true;
                    tokenStart = at;
                    whole = true;
                    wholeValue = got.first();
                    text = got.first().text;
                } else {
                    literal(at, got.first().text);
                }
                if (got.size() > 1) {
                    flush();
                    for (int k = 1; k + 1 < got.size(); ++k) {
                        if (!got.at(k).text.isEmpty())
                            out.append(got.at(k));
                    }
                    started = true;
                    tokenStart = at;
                    whole = true;
                    wholeValue = got.last();
                    text = got.last().text;
                }
            }
        } else {
            literal(i, c);
            ++i;
        }
        // Checked in each round, so a value is stopped while it grows and not once it is complete.
        if (text.size() > maxValueCharacters) {
            Stop(QStringLiteral("A value grew longer than %1 characters.").arg(maxValueCharacters));
            break;
        }
    }
    // The last value has no blank after it to end it.
    flush();
    --expandDepth;
    Spend(out.size(), characters);
    return out;
}

bool Evaluator::ExpandReference(int& at, int end, Values& values)
{
    const QString& t = current->text;
    // The caller has already passed the $$, so the reference starts two characters back. On
    // success at moves past the reference; on false it is left unchanged.
    const int start = at - 2;
    if (at >= end)
        return false;
    const QChar c = t.at(at);
    if (c == QLatin1Char('[') || c == QLatin1Char('(')) {
        const int close = BracketedEnd(t, at, nullptr);
        if (close < 0 || close > end)
            return false;
        // The end lies just past the closing bracket: for [AB] at 0 it is 4, and the two
        // characters from 1 are the name.
        QString inner = t.mid(at + 1, close - at - 2).trimmed();
        at = close;
        if (c == QLatin1Char('[')) {
            // The suffix only selects a variant, so QT_INSTALL_LIBS/get reads the same property as
            // QT_INSTALL_LIBS. An unknown property still counts as a reference, one that gives no
            // value.
            static const QRegularExpression suffix(QStringLiteral("/(get|raw|src|dev)$"));
            inner.remove(suffix);
            const QString property = defaults.properties.value(inner);
            if (!property.isEmpty())
                values.append(MadeAt(start, property));
        } else if (settings.environment.contains(inner)) {
            values.append(MadeAt(start, settings.environment.value(inner)));
        }
        return true;
    }
    const bool braced = c == QLatin1Char('{');
    const int close = braced ? BracketedEnd(t, at, nullptr) : end;
    if (close < 0 || close > end)
        return false;
    int nameEnd = braced ? at + 1 : at;
    while (nameEnd < close && IsNameChar(t.at(nameEnd)))
        ++nameEnd;
    const int nameStart = braced ? at + 1 : at;
    if (nameEnd == nameStart)
        return false;
    const QString name = t.mid(nameStart, nameEnd - nameStart);
    int next = nameEnd;
    if (next < close && t.at(next) == QLatin1Char('(')) {
        QVector<Range> ranges;
        next = BracketedEnd(t, next, &ranges);
        if (next < 0 || next > close)
            return false;
        const QVector<Values> arguments = Arguments(ranges);
        // Set after the arguments, whose own references move place, so that what the function
        // makes is placed at the call.
        place = start;
        values = CallReplace(name, arguments);
    } else {
        // Get() reads place for _LINE_ and for the values it makes.
        place = start;
        values = Get(name);
    }
    at = braced ? close : next;
    return true;
}

} // namespace Orvanta::Tessary::Tool::Qmake::Detail
