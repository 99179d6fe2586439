#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>

static const QString migrations = QStringLiteral(":/migrations/");

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QIcon doubled(QStringLiteral("://img/x.png"));
    QIcon rootless(QStringLiteral(":icons/y.png"));
    const QString script = QString::asprintf(":/py/%s.py", argv[0]);
    for (const QString& name : { QStringLiteral("001.sql"), QStringLiteral("002.sql") })
        QFile(migrations + name).open(QIODevice::ReadOnly);
    QDirIterator data(QStringLiteral(":/data"));
    QQmlApplicationEngine engine;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    engine.load(QUrl(QStringLiteral("qrc:/qml/Main.qml")));
#else
    engine.load(QUrl(QStringLiteral("qrc:/qml/Main5.qml")));
#endif
#ifdef Q_OS_WIN
    QIcon windows(QStringLiteral(":/img/windows.png"));
#endif
    QIcon gone(QStringLiteral(":/img/gone.png"));
    return app.exec();
}
