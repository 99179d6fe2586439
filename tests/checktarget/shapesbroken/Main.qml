import QtQuick

Square {
    Image { source: "logo.png" }
}
