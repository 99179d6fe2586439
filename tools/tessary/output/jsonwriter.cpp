#include "output/jsonwriter.h"

#include <QFileDevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <charconv>
#include <cstring>
#include <iterator>

namespace Orvanta::Tessary::Tool {

namespace {

// Past this, what is written goes on to the stream, at the end of a value so that no UTF-8
// sequence is cut in two.
constexpr qsizetype drainAt = 64 * 1024;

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
    buffer.reserve(drainAt + drainAt / 4);
}

char* JsonWriter::Grow(qsizetype count)
{
    const qsizetype at = buffer.size();
    buffer.resize(at + count);
    return buffer.data() + at;
}

void JsonWriter::Append(const char* text, qsizetype size)
{
    std::memcpy(Grow(size), text, size_t(size));
}

void JsonWriter::Indent(qsizetype depth)
{
    if (layout == Layout::Indented)
        std::memset(Grow(4 * depth), ' ', size_t(4 * depth));
}

// What comes before a value: nothing after its key, else a comma after the one before it, and in
// the indented layout a new line indented to its depth.
void JsonWriter::BeginValue()
{
    if (afterKey) {
        afterKey = false;
        return;
    }
    if (levels.isEmpty())
        return;
    const bool first = levels.constLast().empty;
    levels.last().empty = false;
    const bool indented = layout == Layout::Indented;
    const qsizetype separator = first ? 0 : indented ? 2 : 1;
    const qsizetype indent = indented ? 4 * levels.size() : 0;
    char* to = Grow(separator + indent);
    std::memcpy(to, ",\n", size_t(separator));
    std::memset(to + separator, ' ', size_t(indent));
}

void JsonWriter::Begin(bool object, char bracket)
{
    BeginValue();
    buffer += bracket;
    if (layout == Layout::Indented)
        buffer += '\n';
    levels.append({ object, true });
}

void JsonWriter::End(char bracket)
{
    const bool empty = levels.last().empty;
    levels.removeLast();
    if (layout == Layout::Indented && !empty)
        Append("\n", 1);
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
    BeginValue();
    Quoted(key);
    Append(": ", layout == Layout::Indented ? 2 : 1);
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
    char digits[24];
    const std::to_chars_result written
        = std::to_chars(std::begin(digits), std::end(digits), number);
    Append(digits, written.ptr - digits);
}

void JsonWriter::Bool(bool value)
{
    BeginValue();
    if (value)
        Append("true", 4);
    else
        Append("false", 5);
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
    const char16_t* const units = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    qsizetype i = 0;
    // Most texts, and every key, need no escape: they are written at once.
    while (i < size && PlainAscii(units[i]))
        ++i;
    if (i == size) {
        char* to = Grow(size + 2);
        *to++ = '"';
        for (qsizetype at = 0; at < size; ++at)
            *to++ = char(units[at]);
        *to = '"';
        return;
    }
    i = 0;
    buffer += '"';
    while (i < size) {
        qsizetype end = i;
        while (end < size && PlainAscii(units[end]))
            ++end;
        if (end > i) {
            char* to = Grow(end - i);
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
    if (out && buffer.size() >= drainAt)
        Pass();
}

void JsonWriter::Finish()
{
    if (!out)
        return;
    Pass();
    // All of the document, out of the buffers on its way, before anything else is said.
    auto* file = qobject_cast<QFileDevice*>(out->device());
    if (file && out->status() == QTextStream::Ok && !file->flush())
        out->setStatus(QTextStream::WriteFailed);
}

void JsonWriter::Pass()
{
    // The bytes are UTF-8 already, as the stream would write them, so they go to its device as
    // they are, after what the stream holds.
    QIODevice* device = out->device();
    if (!device) {
        *out << buffer;
    } else if (out->status() == QTextStream::Ok) {
        out->flush();
        if (device->write(buffer) != buffer.size())
            out->setStatus(QTextStream::WriteFailed);
    }
    buffer.resize(0);
}

void WriteObject(JsonWriter& writer, const JsonMembers& members)
{
    writer.BeginObject();
    for (auto it = members.constBegin(); it != members.constEnd(); ++it) {
        writer.Key(it.key());
        it.value()(writer);
    }
    writer.EndObject();
}

} // namespace Orvanta::Tessary::Tool
