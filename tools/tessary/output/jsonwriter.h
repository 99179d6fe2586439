#ifndef TESSARY_TOOL_JSONWRITER_H
#define TESSARY_TOOL_JSONWRITER_H

// JSON written as it goes, byte for byte as QJsonDocument writes it, so that a large report is
// never held whole as values first. What the reports hold is the formats' own: output/json.cpp's.

#include <QByteArray>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVector>

#include <functional>

namespace Orvanta::Tessary::Tool {

/**
 * Writes one JSON document as it goes, byte for byte as QJsonDocument::toJson() would write the
 * same values, without building them first: the same indentation, escapes and numbers. The keys
 * of an object must come in the order that QJsonObject keeps them, ascending as QString compares;
 * the writer does not sort them.
 */
class JsonWriter {
public:
    /** QJsonDocument's two layouts. */
    enum class Layout { Indented, Compact };

    /** Writes into bytes(). */
    explicit JsonWriter(Layout layout);
    /** Writes into @p out, which must write UTF-8, in pieces as the document grows. */
    JsonWriter(QTextStream& out, Layout layout);
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    /** Starts a member of the object being written; its value comes next. */
    JsonWriter& Key(const QString& key);
    void String(const QString& text);
    /**
     * Written exactly, as Qt 6 writes it. Qt 5 holds every number as a double and so would round
     * one beyond 2^53, which no size, count or line in a report comes near.
     */
    void Integer(qint64 number);
    void Bool(bool value);
    /** An array of strings. */
    void Strings(const QStringList& texts);
    /** Any value, objects and arrays whole. */
    void Value(const QJsonValue& value);

    /** What was written and not yet passed on to the stream; the whole document without one. */
    const QByteArray& bytes() const { return buffer; }

    /** Passes the rest on to the stream, once the document is complete. */
    void Finish();

private:
    struct Level {
        bool object;
        bool empty;
    };

    char* Grow(qsizetype count);
    void Append(const char* text, qsizetype size);
    void BeginValue();
    void Begin(bool object, char bracket);
    void End(char bracket);
    void Indent(qsizetype depth);
    void Quoted(const QString& text);
    void Drain();
    void Pass(); // what was written, on to the stream

    Layout layout;
    QTextStream* out = nullptr;
    QByteArray buffer;
    QVector<Level> levels;
    bool afterKey = false;
};

/** Members of an object by key, each written by its function; a QMap keeps QJsonObject's order. */
using JsonMembers = QMap<QString, std::function<void(JsonWriter&)>>;

/** Writes @p members as one object, in their keys' order. */
void WriteObject(JsonWriter& writer, const JsonMembers& members);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_JSONWRITER_H
