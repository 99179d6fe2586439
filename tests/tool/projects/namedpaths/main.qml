import QtQuick
import Foo
Item { Bar { } }
