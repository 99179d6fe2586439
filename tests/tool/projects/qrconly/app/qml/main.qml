import QtQuick

Image { source: "qrc:/images/logo.png" }
