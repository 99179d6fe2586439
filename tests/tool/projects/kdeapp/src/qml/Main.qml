import QtQuick
import org.example.kdeapp

Item {
    Page {}
    Card {}
    Later {}
}
