#ifndef TESSARY_BENCH_QMLAPP_H
#define TESSARY_BENCH_QMLAPP_H

#include <QString>
#include <QStringList>

/**
 * What a generated QML application holds, once its files and its .qrc are on disk.
 *
 * The application lies under "app/" in folders of about 15 files, four levels deep, with QML
 * modules beside it at the bundle root (the default import path). Its files do what real ones do:
 * they import "../common" folders, modules with a qmldir and JavaScript files, use types from their
 * own folder, imported folders and modules, name images by relative URLs, Qt.resolvedUrl() and
 * paths built at run time, and a few name files that are not there. Every file is reachable from
 * the root. The same counts always give the same bytes.
 */
struct QmlApp {
    QString folder; // where the files and the .qrc were written
    QString qrcFile; // FOLDER/app.qrc, every file at the bundle root
    QString root; // "qrc:/app/main.qml"
    QStringList resources; // ":/app/main.qml"..., every bundled file; "app/main.qml" on disk
    QStringList missing; // the resources that the text names and that are not there, sorted
    qint64 bytes = 0;
};

/**
 * Writes an application of @p fileCount files, @p qmlCount of them QML, and its .qrc into
 * @p folder. Exits the program when it cannot, or when the counts leave no room for its folders.
 */
QmlApp WriteQmlApp(const QString& folder, int fileCount, int qmlCount);

/** One QML document of about @p size bytes: a root item with realistic children, many times. */
QString LargeQmlText(qsizetype size);

#endif // TESSARY_BENCH_QMLAPP_H
