.import "helper.js" as Helper
Qt.include("inc.js");
function title() { return "util.js"; }
