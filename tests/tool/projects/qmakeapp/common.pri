RESOURCES += $$PWD/shared/shared.qrc
