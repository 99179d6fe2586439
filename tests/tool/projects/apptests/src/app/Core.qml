import QtQuick

Item {
    Image { source: "frame.png" }
}
