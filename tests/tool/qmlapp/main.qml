import QtQuick 2.15
import "qml"
import "components" as C
import MyModule 1.0
import "js/util.js" as Util

Item {
    Image { source: "img/logo.png" }
    Image { source: "img/icon.png" }
    Image { source: "img/backgrund.png" }
    Button { }
    C.Fancy { }
    Widget { color: Theme.accent }
    Loader { source: Qt.resolvedUrl("qml/Page.qml") }
    property string frame: "img/frames/" + index + ".png"
    property string config: "data/config.json"
    property string notes: "docs/notes.txt"
    Text { text: "img/not-a-file.png" }
    Image { source: "qrc://host/x.png" }
    Image { source: "qrc:/qt-project.org/imports/QtQuick/x.png" }
    Image { source: "../../../img/logo.png" }
    Image { source: "https://example.com/a.png" }
    property url page: "web/index.html"
    // "qrc:/unused/orphan.txt" is only named in a comment.
}
