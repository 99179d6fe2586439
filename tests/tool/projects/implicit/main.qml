import QtQuick
import QtQuick.Controls

Button { icon.name: "open" }
