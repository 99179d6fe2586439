#ifndef TESSARY_TOOL_QMAKEEVALUATOR_H
#define TESSARY_TOOL_QMAKEEVALUATOR_H

// The state of one evaluation of a qmake project, shared by the files it is read with (qmake.cpp),
// its statements (qmakestatements.cpp), its values (qmakevalues.cpp), the built-in functions
// (qmakefunctions.cpp) and the profile's defaults (qmakedefaults.cpp).

#include "inputs/project/qmake.h"
#include "inputs/project/qmakeparser.h"

#include <QHash>
#include <QSet>

namespace Orvanta::Tessary::Tool::Qmake::Detail {

// A hostile project meets these before it can hang the tool or fill its memory; each is far past
// what a real project needs.
inline constexpr qint64 maxFileBytes = 4 << 20;
inline constexpr qint64 maxBytesRead = 64 << 20;
inline constexpr int maxIncludeDepth = 32;
inline constexpr int maxCallDepth = 100;
inline constexpr int maxExpandDepth = 64;
inline constexpr qint64 maxSteps = 2000000;
inline constexpr qint64 maxValuesMade = 5000000;
inline constexpr qint64 maxCharactersMade = 64 << 20;
inline constexpr int maxValueCharacters = 1 << 20;

/** One value of a variable, and the word that it was written as. */
struct Value {
    QString text;
    int file = -1; // into Evaluator::fileNames
    int line = 0;
    int column = 0;
};
using Values = QVector<Value>;

QStringList Texts(const Values& values);

/** A defineTest() or defineReplace() body. */
struct Function {
    std::shared_ptr<const Source> source;
    std::shared_ptr<Block> body;
};

/** What the profile decides before any file is read. */
struct Defaults {
    QHash<QString, QStringList> variables;
    QString specName; // "linux-g++": a bare scope of this name holds
    QHash<QString, QString> properties; // $$[NAME]
    QSet<QString> modules; // what qtHaveModule() finds
    QStringList features; // what qtConfig() finds, and QT_CONFIG holds
};
Defaults DefaultsFor(const BuildProfile& profile);

class Evaluator {
public:
    Evaluator(const Settings& settings, Project& project);
    void Run(const QString& proFile);

    // For the built-in functions.
    enum class Flow { Normal, Return, Break, Next, Stop };
    Flow flow = Flow::Normal;
    Values returned;

    Values Get(const QString& name) const;
    void Set(const QString& name, Values values);
    void SetGlobal(const QString& name, Values values);
    void Unset(const QString& name);
    bool IsSet(const QString& name) const;
    QString Folder() const { return current->folder; }
    /** A value made at the place being evaluated. */
    Value Made(const QString& text) const;
    void AddNote(const QString& severity, const QString& message);
    void Stop(const QString& message);
    /** Whether @p path may be read: it lies in an inside root. */
    bool Readable(const QString& path);
    /** Reads @p path within the size limits, saying in a note why not. */
    bool ReadText(const QString& path, QString& text);
    bool IsActiveConfig(const QString& config) const;
    bool RunInclude(const QString& file, bool silent);
    /** Evaluates @p code as a part of the file being read, as eval() does. */
    bool RunCode(const QString& code);
    /** Counts values and characters made against the limits; false once they are spent. */
    bool Spend(qsizetype values, qsizetype characters);

    const Settings& settings;
    const Defaults defaults;
    QHash<QString, Function> testFunctions;
    QHash<QString, Function> replaceFunctions;
    int listCount = 0; // the variables that $$list() made

private:
    bool BuiltinTest(const QString& name, const QVector<Values>& arguments, bool& result);
    bool BuiltinReplace(const QString& name, const QVector<Values>& arguments, Values& result);

    bool Step();
    void RunSource(const Parsed& parsed);
    void RunBlock(const Block& block);
    void RunAssignment(const Statement& statement);
    void RunCondition(const Statement& statement);
    void RunLoop(const QVector<Values>& arguments, const Block* body);
    void Define(const Term& term, const QVector<Values>& arguments, const Statement& statement);
    bool EvaluateTerm(const Term& term);
    QVector<Values> Arguments(const QVector<Range>& ranges);
    bool CallTest(const QString& name, const QVector<Values>& arguments);
    Values CallReplace(const QString& name, const QVector<Values>& arguments);
    bool CallUser(const Function& function, const QVector<Values>& arguments);
    Values Expand(Range range);
    QString ExpandedText(Range range);
    bool ExpandReference(int& at, int end, Values& values);
    int FileIndex(const QString& path);
    void Finish();

    Value MadeAt(int offset, const QString& text) const;

    Project& project;
    QStringList fileNames;
    QSet<QString> noted;
    QVector<QHash<QString, Values>> scopes;
    std::shared_ptr<const Source> current;
    int currentFile = -1; // current's index into fileNames
    int place = 0; // the offset in current being evaluated
    QStringList canonicalRoots;
    int includeDepth = 0;
    QStringList reading; // the files being run, the innermost last
    int callDepth = 0;
    int expandDepth = 0;
    qint64 steps = 0;
    qint64 valuesMade = 0;
    qint64 charactersMade = 0;
    qint64 bytesRead = 0;
};

} // namespace Orvanta::Tessary::Tool::Qmake::Detail

#endif // TESSARY_TOOL_QMAKEEVALUATOR_H
