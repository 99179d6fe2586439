/*
 * Tells whether the settings file is among the program's bundled resources.
 */
#include <QFile>

bool HasSettings()
{
    return QFile::exists(QStringLiteral(":/settings.ini"));
}
