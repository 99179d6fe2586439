.pragma library
.import "util.js" as Util
.import QtQuick.LocalStorage 2.0 as Sql

function icon(name) {
    return "icons/" + name + ".png"
}
Qt.include("more.js")
