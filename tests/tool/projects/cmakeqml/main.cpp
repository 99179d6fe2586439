#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QFile notes(QStringLiteral(":/extras/data/notes.txt"));
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/Example/Shapes/Main.qml")));
    QFile gone(QStringLiteral(":/extras/data/gone.txt"));
    return app.exec();
}
