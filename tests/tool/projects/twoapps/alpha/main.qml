import QtQuick

Image {
    source: "logo.png"
}
