var r = /"qrc:\/x"[/]/g, d = a / 2 / b
var t = `${dir}/${`${n}/x.png`}/y.qml`
var s = "%1.png".arg(n) + '\u0041/\x42.svg' // "c.png"
/* "d.png" */ console.log("e.png"); qsTr("f.png")
