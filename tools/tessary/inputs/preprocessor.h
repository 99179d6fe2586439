#ifndef TESSARY_TOOL_INPUTS_PREPROCESSOR_H
#define TESSARY_TOOL_INPUTS_PREPROCESSOR_H

// Which #if branches of a C++ source are compiled, as far as the tool can see: the macros that the
// source and the project's headers it includes define, those that its build gives it, the
// platform's, and the Qt it is built with. A name that none of them defines is not taken for 0:
// it may come from a header that is not read, so what it decides stays undecided.

#include "inputs/project/buildmodel.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

namespace Orvanta::Tessary::Tool {

/** A macro that the build defines for a source, as a -D option gives it. */
struct BuildDefinition {
    QString name;
    QString value; ///< "1" for a bare -DNAME
    bool valueKnown = true; ///< false where only configuring the build would tell it
    /** false where the build may or may not define it: under a condition not decided here, or
     * for only some of the targets that compile the source. */
    bool sure = true;
};

/** BuildDefinition of one item as -D, add_compile_definitions() and DEFINES write it:
 * "NAME", "NAME=value", "-DNAME"; false for what defines nothing. */
bool ParseDefinition(const QString& item, BuildDefinition& definition);

/** The name that --platform gives @p platform: "linux", "windows"... */
QString PlatformName(Platform platform);

/** The project's headers, each read once for the run, for the macros that they define. */
class ProjectHeaders {
public:
    /** Reads only under @p roots; looks in @p includeFolders after the including file's folder. */
    ProjectHeaders(const QStringList& roots, const QStringList& includeFolders);

    struct Header {
        QString path; ///< canonical
        QStringList directives; ///< each '#' line, continuations joined and comments gone
        /** For each directive, whether the next follows it with no code between. */
        QVector<bool> adjacent;
        bool defines = false; ///< it, or what it includes, may define or undefine a macro
    };
    /** The header that '#include "name"' in @p from reads; null when none may be read. */
    const Header* Find(const QString& from, const QString& name);

private:
    const Header* Read(const QString& path);
    bool Inside(const QString& canonical) const;
    QStringList roots;
    QStringList includeFolders;
    QHash<QString, QString> resolved; // folder and name, to the canonical path or ""
    QHash<QString, std::shared_ptr<Header>> headers; // null for one that cannot be read
    int depth = 0; // of the includes being followed
};

/** The directives of C++ text, as ProjectHeaders::Header holds them. */
void DirectivesOf(const QString& text, QStringList& directives, QVector<bool>& adjacent);

/** Follows the #if, #define and #include directives of one C++ source, in the order it has them. */
class Preprocessor {
public:
    enum class Live { Yes, No, Unknown };

    /** @p qtMajor 0 for the tool's own Qt; @p headers null to follow no #include. */
    Preprocessor(const QString& file, int qtMajor, Platform platform,
        const QVector<BuildDefinition>& defined, ProjectHeaders* headers);

    /** A directive, from its '#' to its end, continuations joined and comments gone. @p after is
     * the text that follows it, where an include guard's #define would be. */
    void Directive(const QString& line, QStringView after);

    /** Whether the code at this point is compiled. */
    Live Compiled() const;
    /** Why code that is not compiled is left out for this build, as its finding says it: "off on
     * linux", "off: SHOW_SPLASH is defined". Empty where no build compiles it: #if 0, or a branch
     * for another Qt. */
    QString Off() const;

private:
    // What decides a condition, for saying why a branch is off: a fact that holds for every
    // build (a number, the Qt), the platform's macros, or one that the project defines.
    enum class Source { Fixed, Platform, Project };
    struct Why {
        Source source = Source::Fixed;
        QString fact; // of a project's macro: "SHOW_SPLASH is defined"
    };
    struct Value {
        bool known = false;
        qint64 low = 0; // a version may be known only to lie in a range
        qint64 high = 0;
        Why why;
    };
    struct Macro {
        enum class State { Defined, Undefined, Unknown } state = State::Unknown;
        QString body;
        bool function = false;
        bool valueKnown = true;
        bool platform = false;
    };
    struct Block {
        Live branch = Live::Yes;
        Why branchWhy;
        bool anyYes = false; // the condition of an earlier branch holds for sure
        Why yesWhy;
        bool anyUnknown = false; // or may
    };
    class Evaluation;
    friend class Evaluation;
    static constexpr int maxDepth = 16; // of nested includes, and of macros expanded in others

    Live Decide(const QString& condition, Why& why) const;
    Macro Lookup(const QString& name) const;
    void Define(const QString& rest, bool sure);
    void Conditional(const QString& name, const QString& condition, QStringView after);
    void Flush();
    void Include(const QString& from, const QString& name, int depth);
    void Run(const QString& name, const QString& rest, QStringView after, const QString& from,
        int depth);

    const QString file;
    const int qtMajor;
    const Platform platform;
    ProjectHeaders* headers;
    QHash<QString, Macro> macros;
    QVector<Block> blocks;
    // #include, #define and #undef are followed only once a condition asks, and in their order.
    struct Pending {
        QString name;
        QString rest;
    };
    QVector<Pending> pending;
    QSet<QString> included; // each header once, as its include guard would have it
};

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_INPUTS_PREPROCESSOR_H
