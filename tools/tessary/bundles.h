#ifndef TESSARY_TOOL_BUNDLES_H
#define TESSARY_TOOL_BUNDLES_H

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

    /** Registers a bundle made by "rcc -binary", given as FILE or FILE=MAPROOT. */
    bool AddRcc(const QString& argument, QString& error);

    /** Says that the user gave an input of another kind, so that the example bundle stays out. */
    void NoteUserInput() { userBundles = true; }

    /** Registers the example bundle built into the tool, unless a bundle of the user's is there. */
    void AddBuiltInUnlessUserBundles();

    /** The ":/" file names of every resource the registered bundles hold, sorted. */
    QStringList Files() const;

private:
    bool Register(const QString& file, const QString& mapRoot, QString& error);

    QStringList before;
    QList<QPair<QString, QString>> registered;
    QByteArray builtIn;
    bool userBundles = false;
};

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_BUNDLES_H
