import QtQuick

Item {
    Helper {}
}
