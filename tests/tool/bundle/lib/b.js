// back to 'qrc:/lib/a.js'
var gone = "qrc:/gone.qml"
