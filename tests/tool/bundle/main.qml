import QtQuick 2.15
Item {
    property url logo: "qrc:/img/logo.png"
    property url code: 'qrc:/lib/a.js'
    property url inner: "qrc:/sub/inner.txt"
}
