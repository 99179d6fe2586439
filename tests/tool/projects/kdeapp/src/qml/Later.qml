import QtQuick

Image {
    source: "qrc:/qt/qml/org/example/kdeapp/images/logo.svg"
}
