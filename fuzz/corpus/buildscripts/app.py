from PySide6.QtGui import QIcon
icon = QIcon(':/a.png')  # ':/b.png'
engine.load(QUrl("qrc:/main.qml"))
s = '''x
:/c.png'''
