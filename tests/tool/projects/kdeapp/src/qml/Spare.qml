import QtQuick

Text { text: "spare" }
