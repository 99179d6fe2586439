#include <tessary/factory.h>
#include <tessary/interfaces.h>

#include <cstdio>

int main()
{
    using namespace Orvanta::Tessary;
    const Factory factory;
    const auto storage = factory.CreateStorage();
    storage->Insert(QStringLiteral("qrc:/root.qml"), "Item { source: 'qrc:/next.qml' }");
    const auto loader = factory.CreateRecurisveLoader(factory.CreateFinder());
    const bool loaded = loader->Load(QStringLiteral("qrc:/root.qml"), *storage);
    const QStringList references = factory.CreateFinder()->Find(
        QString::fromUtf8(storage->Value(QStringLiteral("qrc:/root.qml"))));
    if (!loaded || references != QStringList { QStringLiteral("qrc:/next.qml") }) {
        std::fputs("the installed library did not behave\n", stderr);
        return 1;
    }
    std::printf("consumer: ok, on Qt %s\n", qVersion());
    return 0;
}
