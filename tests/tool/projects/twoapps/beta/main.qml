import QtQuick

Rectangle {
    Image { source: "logo.png" }
    Image { source: "qrc:/gone.png" }
}
