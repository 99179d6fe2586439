import QtQuick

Square {
    Image { source: "images/logo.png" }
}
