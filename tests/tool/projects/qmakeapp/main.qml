import QtQuick 2.15

Image {
    source: "images/logo.png"
}
