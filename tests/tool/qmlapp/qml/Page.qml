import QtQuick 2.15
Item { Image { source: "../img/Icon.png" } }
