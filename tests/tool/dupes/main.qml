import QtQuick 2.15

Image { source: "img/logo.png" }
