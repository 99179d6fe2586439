#ifndef TESSARY_TOOL_BUILDMODEL_H
#define TESSARY_TOOL_BUILDMODEL_H

// The targets of a build as its own tool sees them: what each is made from, what it links, and
// whether it is a test. The CMake evaluator, the qmake evaluator and CMake's File API reader all
// fill this one model; what the targets bundle is inputs/project/project.h's.

#include <QString>
#include <QStringList>
#include <QVector>

namespace Orvanta::Tessary::Tool {

/** The platform that a build is read for: what its conditions on the system decide. */
enum class Platform { Linux, Windows, MacOS, Android, IOS };

/** How a build is evaluated where it asks about the machine it is configured on. */
struct BuildProfile {
    Platform platform = Platform::Linux;
    /** The Qt major version chosen where the project lets the machine choose (5 or 6). */
    int qtMajor = 6;
};

/** One target that a build makes. */
struct BuildTarget {
    enum class Kind {
        Executable,
        StaticLibrary,
        SharedLibrary,
        ModuleLibrary,
        ObjectLibrary,
        InterfaceLibrary,
        Utility,
    };
    QString name;
    Kind kind = Kind::Executable;
    QString script; ///< the CMakeLists.txt or .pro file that makes it, absolute
    QString folder; ///< the source folder that it is made in, absolute
    QStringList sources; ///< absolute and clean, in the order given
    QStringList links; ///< the names of the targets and libraries that it links, as written
    /**
     * The .qrc files that it compiles in, absolute and clean: those among its sources (for
     * AUTORCC) and those that the build writes for it, as Qt's qt_add_resources() and
     * qt_add_qml_module() do. Which of them the build writes is BuildModel::madeFiles'.
     */
    QStringList qrcFiles;
    /** What building it makes, absolute: its program, its library, or an object library's
     * objects; empty where the reader cannot know. */
    QStringList artifacts;
    bool test = false; ///< a test executable: add_test(), qt_add_test(), CONFIG += testcase...
    /** Made under a condition that could not be decided for the profile. */
    bool conditional = false;
};

/** The targets of one build, in the order that the build makes them. */
struct BuildModel {
    QVector<BuildTarget> targets;
    /** Files that the build writes, absolute: what is known to be made, not read. */
    QStringList madeFiles;
};

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_BUILDMODEL_H
