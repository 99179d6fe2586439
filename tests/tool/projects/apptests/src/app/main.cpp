/*
 * Loads its main QML document from the bundled resources and names a bundled licence file.
 */
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/main.qml")));
    QFile licence(QStringLiteral(":/licence.txt"));
    return app.exec();
}
