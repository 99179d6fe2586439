import QtQuick

Item {
    Image { source: "expected.png" }
}
