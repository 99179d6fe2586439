int main()
{
    // The folder that holds the bundled modules; what QML imports is looked for in it.
    engine.addImportPath(QStringLiteral("qrc:/imports"));
    engine.load(QUrl(QStringLiteral("qrc:/main.qml")));
}
