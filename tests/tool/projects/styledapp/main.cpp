#include "ui_mainwindow.h"

#include <QApplication>
#include <QFile>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QFile sheet(QStringLiteral(":/styles/dark.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
    QMainWindow window;
    Ui::MainWindow ui;
    ui.setupUi(&window);
    QLabel banner;
    banner.setStyleSheet(QStringLiteral("QLabel { background-image: url(:/icons/banner.png); }"));
    banner.setStyleSheet(QStringLiteral("QLabel { image: url(\"qrc:/icons/gone.png\"); }"));
    banner.setStyleSheet(R"(QFrame {
    border-image: url(:/icons/border.png);
})");
    // banner.setStyleSheet("QLabel { image: url(:/icons/commented.png); }");
    const QString theme = QStringLiteral("light");
    banner.setStyleSheet("QCheckBox::indicator { image: url(:/icons/themes/" + theme + "/check.png); }");
    banner.setStyleSheet(QStringLiteral("QLabel { image: url(local.png); }"));
    window.show();
    return app.exec();
}
