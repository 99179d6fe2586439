/*
 * Shows a window and names icons and data files in many forms: whole resource paths, paths without
 * the slash, a macro, a constant, joined pieces and search path prefixes. The search paths are set
 * before the icons that use their prefixes are made.
 */
#include "ui_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>

#define LIST_PATH QStringLiteral(":/data/list.json")

static const QString kBadge = QStringLiteral(":badge.png");

// The id "open" gives ":/icons/open.svg".
QString IconPath(const QString& id)
{
    return ":" + QStringLiteral("/icons/") + id + ".svg";
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QDir::setSearchPaths("skin", { QStringLiteral(":/themes/Default") });
    // Appends to the folders set above, so "skin:icons/mute.svg" is looked for under Default first
    // and then under Fallback.
    QDir::addSearchPath(QStringLiteral("skin"), QStringLiteral(":/themes/Fallback"));
    QDir::setSearchPaths("theme", { QDir::homePath() + "/themes" });
    QFile sheet(QStringLiteral(":/styles/skin.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
    QIcon mute(QStringLiteral("skin:icons/mute.svg"));
    QIcon stop(QStringLiteral("skin:icons/stop.svg"));
    QIcon gone(QStringLiteral("skin:icons/gone.svg"));
    QIcon user(QStringLiteral("theme:icons/user.svg"));
    QIcon other(QStringLiteral("foo:bar.png"));
    QIcon logo(QStringLiteral(":logo.png"));
    QIcon badge(kBadge);
    QIcon open(IconPath(QStringLiteral("open")));
    QFile list(LIST_PATH);
    // The pieces join to ":/data//../colors.txt", which leads to ":/colors.txt".
    QFile colors(QString(":/data/") + "/../colors.txt");
    QFile lost(QString(":/data/") + "lost.json");
    QIcon lostLogo(QStringLiteral(":lost-logo.png"));
    QWidget window;
    Ui::Window ui;
    ui.setupUi(&window);
    window.show();
    return app.exec();
}
