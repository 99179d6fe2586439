int main()
{
    engine.load(QUrl(QStringLiteral("qrc:/main.qml")));
    QFile notes(":/x/notes.txt");
    QFile gone(":/x/gone.txt");
    QDir folder(":/x");
    QImage image(":/x/notes");
}
