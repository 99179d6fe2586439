import QtQuick

Item {
    Image { source: "qrc:/shared/logo.png" }
    Image { source: "qrc:/loose/note.txt" }
}
