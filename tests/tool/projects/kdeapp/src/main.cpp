#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>

// The application's own helper around loadFromModule().
static void Show(QQmlApplicationEngine& engine, const char* uri, const char* type)
{
    engine.loadFromModule(uri, type);
}

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    Show(engine, "org.example.kdeapp", "Main");
    Show(engine, "org.example.other", "Main");
    QIcon gone(QStringLiteral(":/qt/qml/org/example/kdeapp/images/gone.svg"));
    return app.exec();
}
