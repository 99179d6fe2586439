var a = "cut off
var b = `open ${ {x: "y.png"}.x
/* unterminated