#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QIcon logo(QStringLiteral(":/logo.svg"));
    QIcon open(QStringLiteral(":/actions/open.svg"));
    QIcon save(QStringLiteral(":/actions/save.svg"));
    QIcon old(QStringLiteral(":/icons/app-logo.svg"));
    return app.exec();
}
