#include "qmlapp.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

// One seed for everything, so that a figure can be taken again on the very same bytes.
constexpr quint32 seed = 20240611;
constexpr int filesPerFolder = 15;
constexpr int qmlSize = 4000;
constexpr int sharedImages = 12;
// main.qml, four common components, four of Acme.Controls and the Theme singleton.
constexpr int fixedQml = 10;
// format.js, the shared images, two qmldir files, helpers.js, two module images, palette.json.
constexpr int fixedOthers = sharedImages + 7;
// One QML file in this many names a file that is not there: a slip of letter case, or a retired
// one.
constexpr int missingEvery = 40;

const char* const words[] = { "account", "archive", "battery", "calendar", "camera", "contacts",
    "download", "editor", "favourites", "filter", "gallery", "history", "inbox", "language",
    "library", "location", "messages", "network", "notes", "player", "playlist", "privacy",
    "profile", "recent", "reminder", "search", "security", "settings", "share", "storage",
    "summary", "sync", "timeline", "update", "upload", "videos", "volume", "weather" };

const char* const componentNames[] = { "Toolbar", "Delegate", "Panel", "Detail", "Summary",
    "Sidebar", "Chart", "Footer", "Legend", "FilterBar", "Tile", "Preview" };

const char* const rootTypes[] = { "Item", "Rectangle", "Pane", "ColumnLayout" };

const char* const themeColors[] = { "accent", "background", "foreground", "muted" };

[[noreturn]] void Fail(const QString& message)
{
    std::fprintf(stderr, "bench: %s\n", qPrintable(message));
    std::exit(2);
}

template <typename T, std::size_t N> const char* Pick(const T (&list)[N], QRandomGenerator& random)
{
    return list[random.bounded(int(N))];
}

QString Phrase(QRandomGenerator& random)
{
    QString phrase = QLatin1String(Pick(words, random));
    phrase[0] = phrase.at(0).toUpper();
    for (int i = random.bounded(1, 5); i > 0; --i)
        phrase += QLatin1Char(' ') + QLatin1String(Pick(words, random));
    return phrase;
}

// "../../" from a file that lies @p depth folders below app/.
QString Ups(int depth)
{
    return QString(QStringLiteral("../")).repeated(depth);
}

// "listRow" for "C.ListRow": an id for an object of that type.
QString IdFor(const QString& type)
{
    const QString name = type.mid(type.lastIndexOf(QLatin1Char('.')) + 1);
    return name.left(1).toLower() + name.mid(1);
}

// A PNG signature and header, then bytes that compress no further, as image data does.
QByteArray ImageBytes(QRandomGenerator& random)
{
    QByteArray bytes = QByteArrayLiteral("\x89PNG\r\n\x1a\n\0\0\0\rIHDR");
    const int size = random.bounded(600, 4600);
    QVector<quint32> noise((size - bytes.size()) / 4 + 1);
    random.fillRange(noise.data(), noise.size());
    bytes.append(reinterpret_cast<const char*>(noise.constData()), size - bytes.size());
    return bytes;
}

QByteArray JsonBytes(QRandomGenerator& random)
{
    QString text;
    QTextStream out(&text);
    out << "{\n    \"version\": 2,\n    \"items\": [\n";
    const int count = random.bounded(6, 16);
    for (int i = 0; i < count; ++i) {
        out << "        { \"id\": " << i << ", \"title\": \"" << Phrase(random)
            << "\", \"icon\": \"icon" << i
            << ".png\", \"enabled\": " << (random.bounded(2) ? "true" : "false") << " }"
            << (i + 1 < count ? ",\n" : "\n");
    }
    out << "    ]\n}\n";
    out.flush();
    return text.toUtf8();
}

// "Format" for "../common/format.js": the qualifier that a script is imported as.
QString BaseName(const QString& script)
{
    QString name = script.mid(script.lastIndexOf(QLatin1Char('/')) + 1);
    name.chop(3);
    name[0] = name.at(0).toUpper();
    return name;
}

// A script with .pragma and .import lines, and the kind of strings that logic carries.
QByteArray ScriptBytes(const QStringList& imports, QRandomGenerator& random)
{
    QString text;
    QTextStream out(&text);
    out << ".pragma library\n";
    for (const QString& import : imports)
        out << ".import \"" << import << "\" as " << BaseName(import) << '\n';
    const int functions = random.bounded(4, 9);
    for (int i = 0; i < functions; ++i) {
        const QString word = QLatin1String(Pick(words, random));
        // The views call format(); the rest stand for the logic that a script carries.
        out << "\n// Kept apart from the QML so that the view stays declarative.\n"
            << "function " << (i == 0 ? QStringLiteral("format") : word + QString::number(i))
            << "(value, options) {\n"
            << "    var label = \"" << Phrase(random) << "\";\n"
            << "    if (!options || options.mode === \"" << word << "\")\n"
            << "        return label + \": \" + value;\n"
            << "    var parts = String(value).split(\",\");\n"
            << "    return parts.map(function (part) { return part.trim(); }).join(\" / \");\n"
            << "}\n";
    }
    out.flush();
    return text.toUtf8();
}

// One child of an object: the lines that fill real QML files between their references.
void AppendFiller(QTextStream& out, QRandomGenerator& random, int serial)
{
    switch (random.bounded(7)) {
    case 0:
        out << "    Text { id: label" << serial << "; text: qsTr(\"" << Phrase(random)
            << "\"); color: Theme." << Pick(themeColors, random)
            << "; font.pixelSize: " << random.bounded(11, 24) << " }\n";
        break;
    case 1:
        out << "    // " << Phrase(random) << " stays in view while the rest scrolls.\n";
        break;
    case 2:
        out << "    Rectangle {\n        id: box" << serial << "\n        width: parent.width / "
            << random.bounded(2, 5) << "; height: " << random.bounded(20, 80)
            << "\n        color: root.width > 400 ? \"#f5f5f5\" : Theme.background\n"
            << "        radius: 4\n        MouseArea {\n            anchors.fill: parent\n"
            << "            onClicked: root.activated(qsTr(\"" << Phrase(random) << "\"))\n"
            << "        }\n    }\n";
        break;
    case 3:
        out << "    Column {\n        spacing: 6\n        Label { text: qsTr(\"" << Phrase(random)
            << "\"); font.bold: true }\n        Label { text: qsTr(\"" << Phrase(random)
            << "\"); wrapMode: Text.WordWrap }\n    }\n";
        break;
    case 4:
        out << "    /* " << Phrase(random) << ": the count comes from the model, never from\n"
            << "       the view, so that both stay in step. */\n"
            << "    function describe" << serial << "(count) {\n"
            << "        return qsTr(\"%n item(s)\", \"\", count) + \" \" + (count > "
            << random.bounded(2, 9) << " ? \"many\" : \"few\")\n    }\n";
        break;
    case 5:
        out << "    property int count" << serial << ": " << random.bounded(100) << '\n'
            << "    property string caption" << serial << ": qsTr(\"" << Phrase(random) << "\")\n"
            << "    Item {\n        id: fade" << serial << "\n        Behavior on opacity { "
            << "NumberAnimation { duration: " << random.bounded(80, 300) << " } }\n    }\n";
        break;
    default:
        out << "    Connections {\n        target: root\n        function onActivated(name) {\n"
            << "            console.log(\"" << Pick(words, random) << "\", name)\n        }\n"
            << "    }\n";
        break;
    }
}

// Fills the text up to about @p size bytes and closes the root object.
void Finish(QString& text, QTextStream& out, QRandomGenerator& random, int size)
{
    for (int serial = 0; (out.flush(), text.size()) < size - 2; ++serial)
        AppendFiller(out, random, serial);
    out << "}\n";
    out.flush();
}

// A view imports the modules and the common folder; a module or a common component only Qt's
// modules and the theme.
void AppendImports(QTextStream& out, int depth, bool view)
{
    out << "import QtQuick 2.15\nimport QtQuick.Controls 2.15\nimport QtQuick.Layouts 1.15\n"
        << "import Acme.Theme 1.0\n";
    if (view) {
        out << "import Acme.Controls 1.0 as C\nimport \"" << Ups(depth) << "common\"\n";
    }
}

// What one QML file of the application refers to, besides the imports that every one has.
struct QmlOutline {
    int depth = 0; // folders between the file and app/, 0 for main.qml
    bool view = true; // false for the modules' and the common folder's components
    bool singleton = false;
    QStringList properties; // declarations that its users bind to: "property int count"
    QString rootType = QStringLiteral("Item");
    QString script; // "logic.js", imported as Logic
    QString data; // "model.json", a url property
    QStringList types; // components of its own folder that it makes
    QStringList pages; // the pages that it opens: "part1/Page.qml"
    QStringList images; // images of its own folder
    QString missing; // a name that is not there
    int sharedImage = 0;
    int computed = 0; // images in a Repeater, named by a path built at run time
};

void AppendPages(QTextStream& out, const QStringList& pages)
{
    for (int i = 0; i < pages.size(); ++i) {
        // Half are pushed on a StackView by a handler, half loaded by a Loader.
        if (i % 2 == 0) {
            out << "    function openPage" << i
                << "() {\n        StackView.view.push(Qt.resolvedUrl(\"" << pages.at(i)
                << "\"), { title: qsTr(\"Details\") })\n    }\n";
        } else {
            out << "    Loader {\n        id: page" << i << "\n        active: false\n"
                << "        source: \"" << pages.at(i) << "\"\n    }\n";
        }
    }
}

// What every view shows: a module's types, a common component, and a shared image.
void AppendControls(QTextStream& out, const QmlOutline& outline, QRandomGenerator& random)
{
    out << "    C.Card {\n        title: qsTr(\"" << Phrase(random) << "\")\n"
        << "        C.Badge { count: " << random.bounded(1, 20) << " }\n    }\n"
        << "    MyButton {\n        text: qsTr(\"" << Phrase(random) << "\")\n"
        << "        iconSource: \"" << Ups(outline.depth) << "img/shared" << outline.sharedImage
        << ".png\"\n        onClicked: root.activated("
        << (outline.script.isEmpty() ? "root.title" : "Logic.format(root.title)") << ")\n    }\n";
}

QByteArray QmlBytes(const QmlOutline& outline, QRandomGenerator& random)
{
    QString text;
    QTextStream out(&text);
    out << "// " << Phrase(random) << ": one view of the generated application.\n";
    if (outline.singleton)
        out << "pragma Singleton\n";
    AppendImports(out, outline.depth, outline.view);
    if (!outline.script.isEmpty())
        out << "import \"" << outline.script << "\" as Logic\n";
    out << '\n' << outline.rootType << " {\n    id: root\n";
    if (!outline.data.isEmpty())
        out << "    property url model: \"" << outline.data << "\"\n";
    out << "    property string title: qsTr(\"" << Phrase(random) << "\")\n"
        << "    signal activated(string name)\n";
    for (const QString& property : outline.properties)
        out << "    " << property << '\n';
    out << '\n';
    for (const QString& type : outline.types) {
        out << "    " << type << " {\n        id: " << IdFor(type) << "\n"
            << "        Layout.fillWidth: true\n        title: qsTr(\"" << Phrase(random)
            << "\")\n    }\n";
    }
    if (outline.view)
        AppendControls(out, outline, random);
    for (const QString& image : outline.images)
        out << "    Image { source: \"" << image << "\"; fillMode: Image.PreserveAspectFit }\n";
    if (!outline.missing.isEmpty())
        out << "    Image { source: \"" << outline.missing << "\" }\n";
    AppendPages(out, outline.pages);
    if (outline.computed > 0) {
        out << "    Repeater {\n        model: " << outline.computed
            << "\n        delegate: Image {\n            required property int index\n"
            << "            source: \"icon\" + index + \".png\"\n        }\n    }\n";
    }
    Finish(text, out, random, qmlSize);
    return text.toUtf8();
}

/** Writes the application's files and keeps its summary. */
class AppWriter {
public:
    AppWriter(const QString& folder, QmlApp& app)
        : app(app)
        , random(seed)
    {
        app.folder = folder;
        app.root = QStringLiteral("qrc:/app/main.qml");
    }

    // @p path is relative to the bundle root: "app/main.qml".
    void Write(const QString& path, const QByteArray& bytes)
    {
        const QString file = app.folder + QLatin1Char('/') + path;
        QDir().mkpath(file.left(file.lastIndexOf(QLatin1Char('/'))));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            Fail(QStringLiteral("cannot write %1").arg(file));
        app.resources.append(QStringLiteral(":/") + path);
        app.bytes += bytes.size();
    }

    void WriteQml(const QString& path, const QmlOutline& outline)
    {
        Write(path, QmlBytes(outline, random));
    }

    void WriteImage(const QString& path) { Write(path, ImageBytes(random)); }

    void WriteData(const QString& path) { Write(path, JsonBytes(random)); }

    void WriteScript(const QString& path, const QStringList& imports)
    {
        Write(path, ScriptBytes(imports, random));
    }

    QmlApp& app;
    QRandomGenerator random;
};

// Modules at the bundle root, which Qt 6.4 and earlier applications add as an import path.
void WriteModules(AppWriter& writer)
{
    writer.Write(QStringLiteral("Acme/Controls/qmldir"),
        QByteArrayLiteral("module Acme.Controls\nCard 1.0 Card.qml\nBadge 1.0 Badge.qml\n"
                          "ListRow 1.0 ListRow.qml\ninternal Frame Frame.qml\n"
                          "Helpers 1.0 helpers.js\n"));
    QmlOutline outline;
    outline.depth = 1;
    outline.view = false;
    outline.rootType = QStringLiteral("Frame");
    writer.WriteQml(QStringLiteral("Acme/Controls/Card.qml"), outline);
    outline.rootType = QStringLiteral("Rectangle");
    outline.images = QStringList { QStringLiteral("images/check.png") };
    outline.properties = QStringList { QStringLiteral("property int count: 0") };
    writer.WriteQml(QStringLiteral("Acme/Controls/Badge.qml"), outline);
    outline.properties.clear();
    outline.images = QStringList { QStringLiteral("images/chevron.png") };
    writer.WriteQml(QStringLiteral("Acme/Controls/ListRow.qml"), outline);
    outline.images.clear();
    writer.WriteQml(QStringLiteral("Acme/Controls/Frame.qml"), outline);
    writer.WriteScript(QStringLiteral("Acme/Controls/helpers.js"), {});
    writer.WriteImage(QStringLiteral("Acme/Controls/images/check.png"));
    writer.WriteImage(QStringLiteral("Acme/Controls/images/chevron.png"));

    writer.Write(QStringLiteral("Acme/Theme/qmldir"),
        QByteArrayLiteral("module Acme.Theme\nsingleton Theme 1.0 Theme.qml\n"));
    outline.rootType = QStringLiteral("Item");
    outline.singleton = true;
    outline.data = QStringLiteral("palette.json");
    for (const char* color : themeColors)
        outline.properties.append(
            QStringLiteral("property color %1: \"#%2\"")
                .arg(QLatin1String(color))
                .arg(writer.random.bounded(0x1000000), 6, 16, QLatin1Char('0')));
    writer.WriteQml(QStringLiteral("Acme/Theme/Theme.qml"), outline);
    writer.WriteData(QStringLiteral("Acme/Theme/palette.json"));
}

// The root, and what every folder of the application shares: components, a script and images.
void WriteShared(AppWriter& writer, const QStringList& sections)
{
    QmlOutline outline;
    outline.depth = 1;
    outline.view = false;
    for (const char* name : { "MyButton", "Banner", "IconLabel", "SectionHeader" }) {
        const bool button = QLatin1String(name) == QLatin1String("MyButton");
        outline.rootType = button ? QStringLiteral("Button") : QStringLiteral("Item");
        outline.properties
            = button ? QStringList { QStringLiteral("property url iconSource") } : QStringList();
        writer.WriteQml(QStringLiteral("app/common/%1.qml").arg(QLatin1String(name)), outline);
    }
    writer.WriteScript(QStringLiteral("app/common/format.js"), {});
    for (int i = 0; i < sharedImages; ++i)
        writer.WriteImage(QStringLiteral("app/img/shared%1.png").arg(i));

    QmlOutline main;
    main.rootType = QStringLiteral("ApplicationWindow");
    main.script = QStringLiteral("common/format.js");
    main.types = QStringList { QStringLiteral("Banner"), QStringLiteral("IconLabel"),
        QStringLiteral("SectionHeader"), QStringLiteral("C.ListRow") };
    for (const QString& section : sections)
        main.pages.append(section + QStringLiteral("Page.qml"));
    for (int i = 0; i < sharedImages; ++i)
        main.images.append(QStringLiteral("img/shared%1.png").arg(i));
    writer.WriteQml(QStringLiteral("app/main.qml"), main);
}

/** One folder of the application's own views, below app/. */
struct Folder {
    QString path; // "app/section3/part1/"
    int depth = 0; // 1 for "app/section3/"
    QStringList children; // "part1/"
    int qml = 0;
    int others = 0;
};

// Folders four levels deep from app/, filled breadth first so that every level is there.
QVector<Folder> PlanFolders(int count, int qml, int others)
{
    int branching = 1;
    while (branching + branching * branching + branching * branching * branching < count)
        ++branching;
    const char* const levelNames[] = { "section", "part", "view" };
    QVector<Folder> folders(count);
    for (int i = 0; i < count; ++i) {
        Folder& folder = folders[i];
        const int parent = i < branching ? -1 : i / branching - 1;
        const QString name
            = QStringLiteral("%1%2/")
                  .arg(QLatin1String(levelNames[parent < 0 ? 0 : folders.at(parent).depth]))
                  .arg(i % branching);
        folder.depth = parent < 0 ? 1 : folders.at(parent).depth + 1;
        folder.path = (parent < 0 ? QStringLiteral("app/") : folders.at(parent).path) + name;
        if (parent >= 0)
            folders[parent].children.append(name);
        // Spread evenly, so that every folder has a page and about as many files as the next.
        folder.qml = int(qint64(qml) * (i + 1) / count - qint64(qml) * i / count);
        folder.others = int(qint64(others) * (i + 1) / count - qint64(others) * i / count);
    }
    return folders;
}

QStringList Sections(const QVector<Folder>& folders)
{
    QStringList sections;
    for (const Folder& folder : folders) {
        if (folder.depth == 1)
            sections.append(folder.path.mid(int(qstrlen("app/"))));
    }
    return sections;
}

QString ComponentName(int index)
{
    const int pool = int(std::size(componentNames));
    const QString name = QLatin1String(componentNames[index % pool]);
    return index < pool ? name : name + QString::number(index / pool);
}

// The page, its components, its script, data and images, each named by one of the QML files.
void WriteFolder(AppWriter& writer, const Folder& folder, int& qmlSerial)
{
    QStringList images;
    const bool script = folder.others >= 2;
    const bool helpers = folder.others >= 8;
    const bool data = folder.others >= 3;
    const int imageCount = folder.others - int(script) - int(helpers) - int(data);
    for (int i = 0; i < imageCount; ++i) {
        // The second is the high-DPI variant of the first, which Qt picks by itself.
        const QString name
            = i == 1 ? QStringLiteral("icon0@2x.png") : QStringLiteral("icon%1.png").arg(i);
        writer.WriteImage(folder.path + name);
        if (i != 1)
            images.append(name);
    }
    if (script) {
        QStringList imports { Ups(folder.depth) + QStringLiteral("common/format.js") };
        if (helpers)
            imports.append(QStringLiteral("helpers.js"));
        writer.WriteScript(folder.path + QStringLiteral("logic.js"), imports);
    }
    if (helpers)
        writer.WriteScript(folder.path + QStringLiteral("helpers.js"), {});
    if (data)
        writer.WriteData(folder.path + QStringLiteral("model.json"));

    for (int q = 0; q < folder.qml; ++q, ++qmlSerial) {
        QmlOutline outline;
        outline.depth = folder.depth;
        outline.rootType = QLatin1String(rootTypes[q % int(std::size(rootTypes))]);
        outline.sharedImage = qmlSerial % sharedImages;
        for (int i = q; i < images.size(); i += folder.qml)
            outline.images.append(images.at(i));
        if (q == 0) {
            outline.script = script ? QStringLiteral("logic.js") : QString();
            for (int c = 1; c < folder.qml; ++c)
                outline.types.append(ComponentName(c - 1));
            for (const QString& child : folder.children)
                outline.pages.append(child + QStringLiteral("Page.qml"));
            outline.computed = imageCount;
        } else {
            outline.pages.append(QStringLiteral("Page.qml"));
        }
        if (q == folder.qml - 1 && data)
            outline.data = QStringLiteral("model.json");
        if (qmlSerial % missingEvery == missingEvery - 1) {
            // Half are a slip of letter case, and half name a file that was retired.
            const bool slip = !images.isEmpty() && (qmlSerial / missingEvery) % 2 == 0;
            outline.missing = slip
                ? images.constFirst().left(1).toUpper() + images.constFirst().mid(1)
                : QStringLiteral("retired%1.png").arg(qmlSerial);
            writer.app.missing.append(QStringLiteral("qrc:/") + folder.path + outline.missing);
        }
        writer.WriteQml(folder.path
                + (q == 0 ? QStringLiteral("Page.qml")
                          : ComponentName(q - 1) + QStringLiteral(".qml")),
            outline);
    }
}

void WriteQrc(QmlApp& app)
{
    app.qrcFile = app.folder + QStringLiteral("/app.qrc");
    QFile qrc(app.qrcFile);
    if (!qrc.open(QIODevice::WriteOnly))
        Fail(QStringLiteral("cannot write %1").arg(app.qrcFile));
    QTextStream out(&qrc);
    out << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    for (const QString& resource : std::as_const(app.resources))
        out << "  <file>" << resource.mid(2) << "</file>\n";
    out << "</qresource>\n</RCC>\n";
    out.flush();
    if (qrc.error() != QFile::NoError)
        Fail(QStringLiteral("cannot write %1").arg(app.qrcFile));
}

} // namespace

QmlApp WriteQmlApp(const QString& folder, int fileCount, int qmlCount)
{
    const int qml = qmlCount - fixedQml;
    const int others = fileCount - qmlCount - fixedOthers;
    // Every folder needs its page; about 15 files to a folder otherwise.
    const int folderCount = std::min(qml, (qml + others) / filesPerFolder);
    if (folderCount < 1 || others < 0)
        Fail(QStringLiteral("%1 files with %2 QML leave no room for the application's folders")
                 .arg(fileCount)
                 .arg(qmlCount));
    const QVector<Folder> folders = PlanFolders(folderCount, qml, others);

    QmlApp app;
    AppWriter writer(QDir(folder).absolutePath(), app);
    WriteModules(writer);
    WriteShared(writer, Sections(folders));
    int qmlSerial = 0;
    for (const Folder& each : folders)
        WriteFolder(writer, each, qmlSerial);
    WriteQrc(app);
    std::sort(app.missing.begin(), app.missing.end());
    return app;
}

QString LargeQmlText(qsizetype size)
{
    QRandomGenerator random(seed);
    QString text;
    text.reserve(size + 1024);
    QTextStream out(&text);
    AppendImports(out, 1, true);
    out << "\nItem {\n    id: root\n    signal activated(string name)\n";
    for (int serial = 0; (out.flush(), text.size()) < size - 2; ++serial) {
        // Now and then the references that a view makes, between the lines that fill it.
        if (serial % 8 == 0) {
            out << "    Image { source: \"images/photo" << serial
                << ".png\"; fillMode: Image.PreserveAspectFit }\n"
                << "    C.Card { title: qsTr(\"" << Phrase(random) << "\") }\n"
                << "    Loader { source: Qt.resolvedUrl(\"views/View" << serial % 97
                << ".qml\") }\n";
        }
        AppendFiller(out, random, serial);
    }
    out << "}\n";
    out.flush();
    return text;
}
