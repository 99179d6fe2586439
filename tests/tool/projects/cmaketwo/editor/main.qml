import QtQuick

Item {
    Loader { source: "qrc:/shared/Frame.qml" }
    Image { source: "qrc:/viewer-only.png" }
}
