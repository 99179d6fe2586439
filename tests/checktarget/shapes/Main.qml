import QtQuick

Square {
}
