import QtQuick 2.15

Item {
    Image { source: "img/photo.png" }
    Image { source: "img/icon.png" }
    property url notes: "notes.txt"
}
