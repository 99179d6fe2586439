Item { Image { source: "cut
    property var x: `${ [