#ifndef TESSARY_TOOL_INPUTS_CPPCONSTANTS_H
#define TESSARY_TOOL_INPUTS_CPPCONSTANTS_H

// How a statement of C++ or Python source names a resource other than by one literal where it is
// used: through a name that a definition gives literals (a constant, a #define, a list), or by
// joining pieces (":" + QStringLiteral("/icons/") + id + ".svg"). The scanner that reads the
// statements is inputs/sourcescan.cpp's.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <bitset>

namespace Orvanta::Tessary::Tool {

/** A string literal of a statement, whose text holds it as "". */
struct StatementLiteral {
    QString content;
    int line = 0;
    int column = 0;
    qsizetype offset = 0; ///< of its "" in the statement's text
    QString glob; ///< what it names in part, when code joins something onto it
};

/** A name that a statement's text holds, where the source writes it. */
struct StatementName {
    qsizetype offset = 0;
    int line = 0;
    int column = 0;
};

/** The literals that a definition gives a name, and the references that it made of them. */
struct NamedValue {
    QStringList values;
    QVector<int> references; ///< indices into the scanner's references
};

/** The names of one source that stand for literals. */
class NamedValues {
public:
    /** Names that other files define, which a definition of this one's hides. */
    void Share(const QHash<QString, QStringList>* defined);
    bool IsEmpty() const { return named.isEmpty() && (!shared || shared->isEmpty()); }
    /** False when @p name is surely none of the names; a cheap test for every word of a text. */
    bool MayHold(QStringView name) const { return held.test(Sketch(name)); }
    /** What @p name stands for; one that another file defines stays valid until the next Find(). */
    const NamedValue* Find(const QString& name) const;
    void Define(const QString& name, const QStringList& values, const QVector<int>& references);

    /**
     * Reads a statement that may define a name of literals: "static const QString kIcon =
     * QStringLiteral(\":/i.png\")", "const char* const x = \":/x\"", "QStringList paths{...}",
     * "MAIN = ':/main.qml'" in Python; or add to a list: "paths << \":/more\"". The references
     * made of its literals are those from @p firstReference to @p references.
     */
    void Read(const QString& statement, const QVector<StatementLiteral>& literals, bool python,
        int firstReference, int references);

    /**
     * The literals that @p expression is, each one a literal ("", QStringLiteral(""), a braced
     * list, QStringList() << "") or a name that stands for some; false when it is anything else.
     * @p first is the index of the first literal of @p expression among @p literals.
     */
    bool OnlyLiterals(QStringView expression, const QVector<StatementLiteral>& literals,
        qsizetype first, QStringList& values) const;

private:
    QHash<QString, NamedValue> named;
    const QHash<QString, QStringList>* shared = nullptr;
    mutable NamedValue borrowed; // what Find() gives of a shared name, which made no reference here
    static size_t Sketch(QStringView name);
    std::bitset<4096> held; // of the sketches of every name
    QString braced; // a declaration that a braced list of literals follows in the next statement
};

/** A #define of a name that stands for one literal: the name, the literal and where it begins. */
bool DefinedLiteral(const QString& directive, QString& name, QString& value, qsizetype& offset);

/**
 * Adds the names that the #define lines of C++ @p text give one literal to @p defines; a name
 * defined otherwise before is one that no value is known of, and is left out.
 */
void AddDefinedLiterals(const QString& text, QHash<QString, QStringList>& defines);

/** A resource name that a statement joins out of pieces. */
struct JoinedName {
    qsizetype start = 0; ///< in the statement's text
    /** The pieces joined, each part that code makes at run time as "%1". */
    QString text;
    bool complete = false; ///< every piece is known
    int line = 0; ///< where its first piece stands
    int column = 0;
    QVector<int> literals; ///< the statement's literals that are its pieces
    QVector<qsizetype> names; ///< the offsets of the names that are its pieces
};

/**
 * The names that @p statement joins out of pieces with '+' (and '%', in C++) or by writing them
 * side by side, when its first piece is a literal or a name of one: the pieces' text joined, with
 * "..", "./" and doubled slashes cleaned as Qt cleans a resource path.
 */
QVector<JoinedName> JoinedNames(const QString& statement, const QVector<StatementLiteral>& literals,
    const QVector<StatementName>& names, const NamedValues& named, bool python);

/**
 * The arguments of the call of @p function in @p statement, each as its text, and the index of its
 * first literal among the statement's; empty without such a call.
 */
struct Argument {
    QStringView text;
    qsizetype firstLiteral = 0;
};
QVector<Argument> CallArguments(const QString& statement, const QString& function);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_INPUTS_CPPCONSTANTS_H
