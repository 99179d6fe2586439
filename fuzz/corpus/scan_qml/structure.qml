Item {
    ListModel { ListElement { name: "a"; icon: "a.png" } }
    states: [ State { name: "s" } ]
    NumberAnimation on x { to: 1 }
    component Tile: Rectangle { color: "red" }
    enum Mode { A, B }
    Text { text: qsTr("t.png"); font { family: "f.ttf" } }
    onClicked: { var re = /}/; xhr.open("GET", "d.json") }
}
