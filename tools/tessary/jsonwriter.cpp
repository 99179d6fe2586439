/*
 * Writes JSON text piece by piece into a byte buffer, without building a document tree first. Each
 * value starts with BeginValue, which adds the comma, line break and indent that its place needs;
 * levels holds the open objects and arrays, and afterKey marks a key that awaits its value. Inside
 * an object each value has to follow a Key call, and each Begin call needs its End. With a stream
 * set, Drain passes the text on once enough has gathered, and Finish sends the remainder, so it
 * has to come last.
 */
#include "jsonwriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Orvanta::Tessary::Tool {

namespace {

// Past this, what is written goes on to the stream, at the end of a value so that no UTF-8
// sequence is cut in two.
constexpr qsizetype drainAt = 64 * 1024;

// Only the low four bits count, so callers shift without masking: 0xD83D >> 8 is 0xD8 and gives
// '8'.
char HexDigit(unsigned value)
{
    value &= 0xf;
    return char(value < 10 ? '0' + value : 'a' + value - 10);
}

bool PlainAscii(char16_t c)
{
    return c < 0x80 && c >= 0x20 && c != u'"' && c != u'\\';
}

} // namespace

JsonWriter::JsonWriter(Layout layout)
    : layout(layout)
{
}

JsonWriter::JsonWriter(QTextStream& out, Layout layout)
    : layout(layout)
    , out(&out)
{
    // A quarter more than drainAt, 80 KiB in all, leaves room for the value that crosses the
    // limit, as draining waits for its end.
    buffer.reserve(drainAt + drainAt / 4);
}

void JsonWriter::Indent(qsizetype depth)
{
    if (layout == Layout::Indented)
        buffer.append(int(4 * depth), ' ');
}

void JsonWriter::BeginValue()
{
    // Key has already placed the comma and indent, so the value after it only clears the mark.
    if (afterKey) {
        afterKey = false;
        return;
    }
    // The outermost value has no siblings and gets neither comma nor indent.
    if (levels.isEmpty())
        return;
    Level& level = levels.last();
    if (!level.empty)
        buffer += layout == Layout::Indented ? ",\n" : ",";
    level.empty = false;
    Indent(levels.size());
}

void JsonWriter::Begin(bool object, char bracket)
{
    // The bracket is a value of the enclosing level, so the new level is added only after it is
    // placed.
    BeginValue();
    buffer += bracket;
    if (layout == Layout::Indented)
        buffer += '\n';
    levels.append({ object, true });
}

void JsonWriter::End(char bracket)
{
    const bool empty = levels.last().empty;
    // The level goes before the indent is made, so that the closing bracket lines up with the line
    // that opened it: with two levels open, the depth is then 1, four spaces. An empty level
    // already has its line break from Begin.
    levels.removeLast();
    if (layout == Layout::Indented && !empty)
        buffer += '\n';
    Indent(levels.size());
    buffer += bracket;
    if (levels.isEmpty() && layout == Layout::Indented)
        buffer += '\n';
    Drain();
}

void JsonWriter::BeginObject()
{
    Begin(true, '{');
}

void JsonWriter::EndObject()
{
    End('}');
}

void JsonWriter::BeginArray()
{
    Begin(false, '[');
}

void JsonWriter::EndArray()
{
    End(']');
}

JsonWriter& JsonWriter::Key(const QString& key)
{
    Q_ASSERT(!levels.isEmpty() && levels.last().object && !afterKey);
    // For a second key "b" in the compact layout the text is ,"b": and the value then adds no
    // comma of its own.
    BeginValue();
    Quoted(key);
    buffer += layout == Layout::Indented ? ": " : ":";
    afterKey = true;
    return *this;
}

void JsonWriter::String(const QString& text)
{
    BeginValue();
    Quoted(text);
    Drain();
}

void JsonWriter::Integer(qint64 number)
{
    BeginValue();
    buffer += QByteArray::number(number);
}

void JsonWriter::Bool(bool value)
{
    BeginValue();
    buffer += value ? "true" : "false";
}

void JsonWriter::Strings(const QStringList& texts)
{
    BeginArray();
    for (const QString& text : texts)
        String(text);
    EndArray();
}

void JsonWriter::Value(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        BeginObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            Key(it.key());
            Value(it.value());
        }
        EndObject();
        break;
    }
    case QJsonValue::Array:
        BeginArray();
        for (const QJsonValue& element : value.toArray())
            Value(element);
        EndArray();
        break;
    case QJsonValue::String:
        String(value.toString());
        break;
    case QJsonValue::Bool:
        Bool(value.toBool());
        break;
    case QJsonValue::Double: {
        // Qt writes numbers its own way, and differently from one Qt to the next.
        const QByteArray alone = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
        BeginValue();
        // The number was written as the sole element of an array, and the brackets are cut off
        // here: [0.5] has 5 bytes, and the 3 from index 1 are 0.5.
        buffer += alone.mid(1, alone.size() - 2);
        break;
    }
    default:
        BeginValue();
        buffer += "null";
        break;
    }
}

// QJsonDocument's escapes: the two that JSON requires, the short forms of five controls, \u00XX
// for the other controls, and \uXXXX for a surrogate without its pair, which UTF-8 cannot hold.
// The rest is written as UTF-8.
void JsonWriter::Quoted(const QString& text)
{
    buffer += '"';
    const char16_t* const units = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    qsizetype i = 0;
    // Each pass takes a run of plain ASCII, a run that becomes UTF-8, or one unit to escape, so i
    // moves forward every time.
    while (i < size) {
        qsizetype end = i;
        while (end < size && PlainAscii(units[end]))
            ++end;
        if (end > i) {
            const qsizetype at = buffer.size();
            buffer.resize(at + (end - i));
            // Taken after the resize, which may move the bytes elsewhere.
            char* to = buffer.data() + at;
            for (; i < end; ++i)
                *to++ = char(units[i]);
            continue;
        }
        while (end < size && units[end] >= 0x80) {
            if (!QChar::isSurrogate(units[end]))
                ++end;
            else if (QChar::isHighSurrogate(units[end]) && end + 1 < size
                && QChar::isLowSurrogate(units[end + 1]))
                end += 2;
            else
                break;
        }
        if (end > i) {
            buffer += QStringView(units + i, end - i).toUtf8();
            i = end;
            continue;
        }
        const char16_t c = units[i++];
        buffer += '\\';
        switch (c) {
        case u'"':
            buffer += '"';
            break;
        case u'\\':
            buffer += '\\';
            break;
        case u'\b':
            buffer += 'b';
            break;
        case u'\f':
            buffer += 'f';
            break;
        case u'\n':
            buffer += 'n';
            break;
        case u'\r':
            buffer += 'r';
            break;
        case u'\t':
            buffer += 't';
            break;
        default:
            buffer += 'u';
            buffer += HexDigit(c >> 12);
            buffer += HexDigit(c >> 8);
            buffer += HexDigit(c >> 4);
            buffer += HexDigit(c);
            break;
        }
    }
    buffer += '"';
}

void JsonWriter::Drain()
{
    if (out && buffer.size() >= drainAt) {
        *out << buffer;
        // Unlike clear(), this keeps the reserved memory for the next stretch of text.
        buffer.resize(0);
    }
}

void JsonWriter::Finish()
{
    if (out) {
        *out << buffer;
        buffer.resize(0);
    }
}

void WriteObject(JsonWriter& writer, const JsonMembers& members)
{
    writer.BeginObject();
    for (auto it = members.constBegin(); it != members.constEnd(); ++it) {
        writer.Key(it.key());
        // Each member's function has to write exactly one value; with none, afterKey would stay
        // set into the next key.
        it.value()(writer);
    }
    writer.EndObject();
}

} // namespace Orvanta::Tessary::Tool
