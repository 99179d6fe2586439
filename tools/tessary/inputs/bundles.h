#ifndef TESSARY_TOOL_BUNDLES_H
#define TESSARY_TOOL_BUNDLES_H

// The binary bundles given with --rcc, checked and registered with Qt. Files served from disk are
// inputs/diskresources.h's, and the checks themselves inputs/rccvalidator.h's.

#include "inputs/rccvalidator.h"

#include <QByteArray>
#include <QStringList>

namespace Orvanta::Tessary::Tool {

/**
 * The resource bundles registered for one run, and the resource files they add to what the
 * application had before. Everything is unregistered on destruction.
 */
class Bundles {
public:
    Bundles();
    ~Bundles();
    Bundles(const Bundles&) = delete;
    Bundles& operator=(const Bundles&) = delete;

    /** How far the bundles registered from now on may expand. */
    void SetLimits(const RccLimits& bundleLimits) { limits = bundleLimits; }

    /**
     * Registers a bundle made by "rcc -binary", given as FILE or FILE=MAPROOT, with "-" or
     * /dev/stdin for standard input. The bundle is read into memory and checked whole first: Qt
     * sees only a bundle that the check passed.
     */
    bool AddRcc(const QString& argument, QString& error);

    /** Says that the user gave an input of another kind, so that the example bundle stays out. */
    void NoteUserInput() { userBundles = true; }

    /** Registers the example bundle built into the tool, unless a bundle of the user's is there. */
    void AddBuiltInUnlessUserBundles();

    /** The ":/" file names of every resource the registered bundles hold, sorted. */
    QStringList Files() const;

private:
    bool Register(const QString& file, const QString& mapRoot, QString& error);
    bool Read(const QString& file, QByteArray& bundle, QString& error) const;

    struct Registered {
        QByteArray
            bundle; // the memory that Qt reads the bundle's files from while it is registered
        QString mapRoot;
    };

    RccLimits limits;
    QStringList before;
    QList<Registered> registered;
    QByteArray builtIn;
    bool userBundles = false;
};

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_BUNDLES_H
