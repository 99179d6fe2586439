import QtQuick 2.15
import QtQuick.Window 2.15
import "qrc:/scripts/app.js" as App

Window {
    visible: true
    title: App.title()

    Loader {
        id: header
        source: "qrc:/qml/Header.qml"
    }

    Image {
        anchors.centerIn: parent
        source: "qrc:/img/logo.svg"
    }

    property url help: 'qrc:/web/index.html'
}
