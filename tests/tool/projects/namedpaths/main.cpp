#define MAIN_QML QStringLiteral("qrc:/main.qml")

// The folder that holds the bundled modules, kept in a constant and handed on by name.
constexpr auto root = "qrc:/imports";
static const QString kNotes = QStringLiteral(":/notes/gone.txt");

int main()
{
    engine.addImportPath(root);
    engine.load(QUrl(MAIN_QML));
    QFile notes(kNotes);
}
