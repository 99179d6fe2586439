import QtQuick

Item {
    Image { source: "banner.png" }
    Core { }
}
