#include <QString>

QString FrameUrl()
{
    return QStringLiteral("qrc:/shared/Frame.qml");
}
