import QtQuick 2.15
import QtQuick.Controls 2.15 as C
import "parts" as P
import "logic.js" as Logic
pragma ComponentBehavior: Bound

C.ApplicationWindow {
    id: root
    property url pic: "images/pic"
    required property P.Model model
    signal picked(item: Item)
    function pick(a: P.Card): bool { return Logic.ok(a) }
    Image { source: root.big ? "big.png" : "small/" + n + ".png"; fillMode: Image.Tile }
    Layout.fillWidth: true
    Component.onCompleted: stack.push(Qt.resolvedUrl("Page.qml"))
}
