#include <QApplication>
#include <QFile>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QIcon logo(QStringLiteral(":/details/images/logo.png"));
    QFile about(QStringLiteral(":/about/about.txt"));
    return app.exec();
}
