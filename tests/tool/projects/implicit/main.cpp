#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QTranslator translator;
    if (translator.load(QLocale(), QStringLiteral("implicit"), QStringLiteral("_"),
            QStringLiteral(":/i18n")))
        app.installTranslator(&translator);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral(":/imports/gone"));
    engine.load(QUrl(QStringLiteral("qrc:/main.qml")));
    return app.exec();
}
