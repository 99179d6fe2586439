// A host that gathers one resource of its bundle with everything the resource refers to, then
// reads what was gathered back from the storage.

#include <tessary/factory.h>

#include <QCoreApplication>
#include <QTextStream>

using namespace Orvanta::Tessary;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString root
        = arguments.size() > 1 ? arguments.at(1) : QStringLiteral("qrc:/qml/main.qml");

    const Factory factory;
    const auto storage = factory.CreateStorage();
    const auto finder = factory.CreateFinder();
    const auto loader = factory.CreateRecurisveLoader(finder);

    QTextStream out(stdout);
    if (!loader->Load(root, *storage)) {
        QTextStream(stderr) << "cannot load " << root << '\n';
        return 1;
    }

    const QStringList keys = storage->Keys();
    out << "Gathered " << keys.size() << " resources from " << root << ":\n";
    for (const QString& key : keys)
        out << "  " << key << " (" << storage->Value(key).size() << " bytes)\n";

    // Whatever a gathered text refers to but the storage lacks could not be loaded.
    QStringList missing;
    for (const QString& key : keys) {
        for (const QString& reference : finder->Find(QString::fromUtf8(storage->Value(key)))) {
            if (!storage->Contains(reference) && !missing.contains(reference))
                missing.append(reference);
        }
    }
    missing.sort();
    out << "Missing " << missing.size() << ":\n";
    for (const QString& reference : missing)
        out << "  " << reference << '\n';
    return 0;
}
