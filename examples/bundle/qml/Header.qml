import QtQuick 2.15
import "qrc:/scripts/app.js" as App

Row {
    Image { source: "qrc:/img/Logo.svg"; height: 32; fillMode: Image.PreserveAspectFit }
    Text { text: App.title() }
}
