import QtQuick 2.15
Image { source: "nowhere.png" }
