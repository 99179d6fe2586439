.pragma library
.import 'qrc:/scripts/util.js' as Util

function title() {
    return Util.capitalise("tessary example")
}
