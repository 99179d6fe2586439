/*
 * Checks ReadQrc, which turns a .qrc file into resource entries and notes, against real files,
 * folders, links and FIFOs laid out in a temporary folder. The table-driven tests pair a file tree
 * and a .qrc text with the lines expected; CheckRow builds the tree through Fixture, calls ReadQrc
 * and compares entries and notes as text. Other tests check the exact error for a refused .qrc,
 * the positions of entries and a very large input. One test runs rcc itself on the same .qrc and
 * compares the two mappings. Fixture::Make has to run before WriteQrc, because it creates the
 * folder the .qrc goes into.
 */
#include "inputs/qrcreader.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Orvanta::Tessary::Tool;

// Qt Test runs the private slots in the order they are declared. Where a slot has a partner ending
// in _data, the partner runs first to fill the table and the slot then runs once per row; a slot
// without one runs once. The class uses Q_OBJECT inside a .cpp, so its moc output has to be
// included at the end of the file.
class QrcReaderTest : public QObject {
    Q_OBJECT

private slots:
    void namesResources_data();
    void namesResources();
    void walksFolders_data();
    void walksFolders();
    void keepsGoingPastMissingFiles_data();
    void keepsGoingPastMissingFiles();
    void refusesFilesOutsideTheRoot_data();
    void refusesFilesOutsideTheRoot();
    void keepsTheFirstOfDuplicates_data();
    void keepsTheFirstOfDuplicates();
    void checksWhatRccChecks_data();
    void checksWhatRccChecks();
    void locatesEntries();
    void refusesMalformedQrc_data();
    void refusesMalformedQrc();
    void refusesUnreadableQrc_data();
    void refusesUnreadableQrc();
    void matchesRccMapping_data();
    void matchesRccMapping();
    void readsManyEntries();
};

namespace {

// A row's files, under a temporary folder that holds the project and what lies beside it. The
// .qrc is always project/app.qrc, and "$BASE" in a row stands for the folder.
class Fixture {
public:
    // The members are initialized in the order they are declared, folder, base, qrc, and each of
    // the last two is built from the one before, so the declarations must keep that order. The
    // canonical path has its links resolved, so that a temporary folder reached through a link
    // still compares equal to resolved paths.
    Fixture()
        : base(QFileInfo(folder.path()).canonicalFilePath())
        , qrc(base + QStringLiteral("/project/app.qrc"))
    {
    }

    // "d/" is a folder, "a -> b" a link to b, "p|" a FIFO, anything else a small file.
    bool Make(const QStringList& tree) const
    {
        // The folder is checked first because base is not usable when the temporary folder could
        // not be created. The project folder is made even for an empty tree, since WriteQrc opens
        // a file in it and does not create folders.
        if (!folder.isValid() || !QDir(base).mkpath(QStringLiteral("project")))
            return false;
        // Items are made in the order given, and parents are made as needed, so a row need not
        // list them. A link may come before its target or have none at all.
        for (const QString& item : tree) {
            // For "project/a.qml -> project/gone.qml" the arrow is at index 13: the 13 characters
            // before it are the link's path, and the target starts 4 characters later, past " ->
            // ". Both are taken relative to base, not to the link's own folder.
            const qsizetype arrow = item.indexOf(QLatin1String(" -> "));
            const QString path = base + QLatin1Char('/') + (arrow < 0 ? item : item.left(arrow));
            if (item.endsWith(QLatin1Char('/'))) {
                if (!QDir().mkpath(path))
                    return false;
                continue;
            }
            if (!QDir().mkpath(QFileInfo(path).path()))
                return false;
            if (arrow >= 0) {
                // QFile::link takes the target first and the link's name second. The target is
                // given as an absolute path and need not exist, which is how the rows make
                // dangling links.
                if (!QFile::link(base + QLatin1Char('/') + item.mid(arrow + 4), path))
                    return false;
            } else if (item.endsWith(QLatin1Char('|'))) {
                // chopped(1) takes off the "|" marker, so "project/pipe|" becomes a FIFO named
                // project/pipe. It is only created here, not opened, as opening a FIFO can block.
                if (mkfifo(QFile::encodeName(path.chopped(1)).constData(), 0600) != 0)
                    return false;
            } else {
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly) || file.write("x") != 1)
                    return false;
            }
        }
        return true;
    }

    // Expands the placeholders before writing, so a row's .qrc can hold absolute paths that are
    // known only at run time. Zero bytes written counts as success, because one row of
    // refusesMalformedQrc writes an empty file.
    bool WriteQrc(const QString& text) const
    {
        QFile file(qrc);
        return file.open(QIODevice::WriteOnly) && file.write(Expand(text).toUtf8()) >= 0;
    }

    QString Expand(QString text) const
    {
        // $ABOVE is the parent of the temporary folder: with a base of /tmp/t, "$BASE/project"
        // becomes /tmp/t/project and "$ABOVE" becomes /tmp. It is needed for the row whose path
        // climbs out of the temporary folder.
        return text.replace(QLatin1String("$BASE"), base)
            .replace(QLatin1String("$ABOVE"), QFileInfo(base).absolutePath());
    }

    // Takes the list by value, so the expansion changes a copy and the row's own list stays as it
    // was.
    QStringList Expand(QStringList lines) const
    {
        for (QString& line : lines)
            line = Expand(line);
        return lines;
    }

    // Gives paths that do not depend on the name of the temporary folder, so the rows can spell
    // them out. A file above the folder comes out with leading "..", as in "../.ssh/id_rsa".
    QString Relative(const QString& path) const { return QDir(base).relativeFilePath(path); }

    // Turns each entry into one line, such as "qrc:/a.qml <- project/a.qml [absent] {de}", so that
    // a failing comparison shows readable text and a row can list its entries as strings. The
    // order of the entries is kept and so is part of what is tested.
    QStringList Describe(const QVector<QrcEntry>& entries) const
    {
        QStringList lines;
        for (const QrcEntry& entry : entries) {
            QString line = entry.url + QLatin1String(" <- ") + Relative(entry.file);
            // The state is written only when it is not Present, so a row without brackets asserts
            // that the file was found and accepted.
            if (entry.state != QrcEntry::State::Present)
                line += QLatin1String(" [") + StateName(entry.state) + QLatin1Char(']');
            // Tests for null rather than empty: an entry with no language has no braces, while a
            // language that is empty but not null would show as "{}" and fail the row.
            if (!entry.lang.isNull())
                line += QLatin1String(" {") + entry.lang + QLatin1Char('}');
            lines.append(line);
        }
        return lines;
    }

    QStringList Describe(const QVector<QrcNote>& notes) const
    {
        QStringList lines;
        for (const QrcNote& note : notes) {
            // Passing the strings to a single arg() call fills the places in one go, so a "%1"
            // that happens to stand in a path or a message is not replaced in turn. That overload
            // takes only strings, hence the conversion of line and column.
            lines.append(QStringLiteral("%1:%2:%3: %4: %5")
                             .arg(Relative(note.file), QString::number(note.line),
                                 QString::number(note.column), note.severity, note.message));
        }
        return lines;
    }

    static QString StateName(QrcEntry::State state)
    {
        // There is no default case, so compilers that check switches over enums can report a state
        // added later. The return after the switch serves values outside the enum.
        switch (state) {
        case QrcEntry::State::Present:
            return QStringLiteral("present");
        case QrcEntry::State::Absent:
            return QStringLiteral("absent");
        case QrcEntry::State::NotBuilt:
            return QStringLiteral("not built");
        case QrcEntry::State::Outside:
            return QStringLiteral("outside");
        case QrcEntry::State::NotRegular:
            return QStringLiteral("not regular");
        }
        return QString();
    }

    QTemporaryDir folder;
    QString base;
    QString qrc;
};

// The .qrc of a row: one qresource around the given lines, each on a line of its own, so that
// the first <file> stands on line 3 and its path begins in column 11.
QString InResource(const QString& attributes, const QStringList& lines)
{
    // The attributes are put directly behind "<qresource", so a caller must pass them with a
    // leading space, as in " prefix=\"/app\"". The lines are appended after arg() has run, which
    // leaves a "%" in them untouched.
    QString text = QStringLiteral("<RCC>\n  <qresource%1>\n").arg(attributes);
    for (const QString& line : lines)
        text += QLatin1String("    ") + line + QLatin1Char('\n');
    return text + QLatin1String("  </qresource>\n</RCC>\n");
}

QString InResource(const QStringList& lines)
{
    return InResource(QString(), lines);
}

// The order here is the order in which rows must stream their values, in AddRow as well as in the
// rows built by hand. The types must match too, both there and in the QFETCH calls of CheckRow.
void AddColumns()
{
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QString>("qrc");
    QTest::addColumn<QString>("root");
    QTest::addColumn<bool>("allowOutside");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("notes");
}

// For the usual row, with no root given and files outside the root refused. Leaving out the notes
// is itself a check: CheckRow then demands that ReadQrc reports nothing.
void AddRow(const char* tag, const QStringList& tree, const QString& qrc,
    const QStringList& entries, const QStringList& notes = QStringList())
{
    QTest::newRow(tag) << tree << qrc << QString() << false << entries << notes;
}

// The QVERIFY and QCOMPARE macros return from the function they stand in, here CheckRow and not
// the test slot. The slots that call it do nothing afterwards, so a failure cannot be followed by
// further steps that rely on it.
void CheckRow()
{
    QFETCH(QStringList, tree);
    QFETCH(QString, qrc);
    QFETCH(QString, root);
    QFETCH(bool, allowOutside);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, notes);

    Fixture fixture;
    QVERIFY(fixture.Make(tree));
    QVERIFY(fixture.WriteQrc(qrc));
    QrcOptions options;
    // An empty root leaves the choice to ReadQrc. The rows show what it then picks: the project
    // folder, or a work tree above it.
    options.confinementFolder = root.isEmpty() ? QString() : fixture.Expand(root);
    options.allowOutside = allowOutside;
    QrcContents contents;
    QString error;
    // ReadQrc has to succeed in every row checked here, even those that expect notes of severity
    // error. Those are findings about single entries; a false return is kept for a .qrc that
    // cannot be read or parsed as one.
    QVERIFY2(ReadQrc(fixture.qrc, options, contents, error), qPrintable(error));
    QCOMPARE(error, QString());
    // Entries are compared before notes, and a mismatch ends the row, so a wrong entry hides any
    // wrong note. The expected lines are expanded too, because some hold $BASE or $ABOVE.
    QCOMPARE(fixture.Describe(contents.entries), fixture.Expand(entries));
    QCOMPARE(fixture.Describe(contents.notes), fixture.Expand(notes));
}

const QStringList aQml { QStringLiteral("project/a.qml") };

} // namespace

// Covers how prefix, alias and path make up a resource's URL. Without an alias the cleaned path is
// used; with one, the alias replaces it; and the prefix goes in front of either.
void QrcReaderTest::namesResources_data()
{
    AddColumns();
    AddRow("prefix with a slash", aQml,
        InResource(QStringLiteral(" prefix=\"/app\""), { QStringLiteral("<file>a.qml</file>") }),
        { QStringLiteral("qrc:/app/a.qml <- project/a.qml") });
    AddRow("prefix without a slash", aQml,
        InResource(QStringLiteral(" prefix=\"app/ui\""), { QStringLiteral("<file>a.qml</file>") }),
        { QStringLiteral("qrc:/app/ui/a.qml <- project/a.qml") });
    // All on one line, with aliases that keep the three URLs apart. Under a shared name the second
    // and third would be reported as duplicates instead of showing that the three prefixes mean
    // the same.
    AddRow("prefix absent, empty or a slash", aQml,
        QStringLiteral("<RCC><qresource><file>a.qml</file></qresource>"
                       "<qresource prefix=\"\"><file alias=\"b.qml\">a.qml</file></qresource>"
                       "<qresource prefix=\"/\"><file alias=\"c.qml\">a.qml</file></qresource>"
                       "</RCC>"),
        { QStringLiteral("qrc:/a.qml <- project/a.qml"),
            QStringLiteral("qrc:/b.qml <- project/a.qml"),
            QStringLiteral("qrc:/c.qml <- project/a.qml") });
    AddRow("prefix with doubled slashes", aQml,
        InResource(
            QStringLiteral(" prefix=\"//app//ui//\""), { QStringLiteral("<file>a.qml</file>") }),
        { QStringLiteral("qrc:/app/ui/a.qml <- project/a.qml") });
    AddRow("alias", { QStringLiteral("project/qml/Main.qml") },
        InResource({ QStringLiteral("<file alias=\"main.qml\">qml/Main.qml</file>") }),
        { QStringLiteral("qrc:/main.qml <- project/qml/Main.qml") });
    // The alias is cleaned before the prefix is added, so it cannot climb out of it:
    // "./x/../y//z.qml" becomes y/z.qml, "../../up.qml" loses its leading dots, and "/abs.qml"
    // still lands under /p.
    AddRow("alias cleaned", aQml,
        InResource(QStringLiteral(" prefix=\"/p\""),
            { QStringLiteral("<file alias=\"./x/../y//z.qml\">a.qml</file>"),
                QStringLiteral("<file alias=\"../../up.qml\">a.qml</file>"),
                QStringLiteral("<file alias=\"/abs.qml\">a.qml</file>") }),
        { QStringLiteral("qrc:/p/y/z.qml <- project/a.qml"),
            QStringLiteral("qrc:/p/up.qml <- project/a.qml"),
            QStringLiteral("qrc:/p/abs.qml <- project/a.qml") });
    // The folder qml holds nothing of use, but it has to exist for "qml/.." to lead anywhere on
    // disk.
    AddRow("path cleaned", { QStringLiteral("project/qml/"), QStringLiteral("project/a.qml") },
        InResource({ QStringLiteral("<file>./qml/../a.qml</file>") }),
        { QStringLiteral("qrc:/a.qml <- project/a.qml") });
    // With no alias the whole absolute path becomes the resource's name. As $BASE begins with a
    // slash, a base of /tmp/t gives qrc:/tmp/t/project/a.qml.
    AddRow("absolute path inside the root", aQml,
        InResource({ QStringLiteral("<file>$BASE/project/a.qml</file>") }),
        { QStringLiteral("qrc:$BASE/project/a.qml <- project/a.qml") });
    AddRow("lang", aQml,
        QStringLiteral("<RCC><qresource lang=\"de\"><file>a.qml</file></qresource>"
                       "<qresource><file alias=\"b.qml\">a.qml</file></qresource></RCC>"),
        { QStringLiteral("qrc:/a.qml <- project/a.qml {de}"),
            QStringLiteral("qrc:/b.qml <- project/a.qml") });
    // No notes are expected, so the unknown attributes must pass in silence, as must a threshold
    // that is no number. The value "TRUE" shows that empty is read without regard to case; the row
    // with "yes" in checksWhatRccChecks is the counterpart.
    AddRow("what rcc accepts and ignores", aQml,
        QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE RCC><RCC version=\"1.0\" x=\"y\">"
                       "<!-- c --><?pi?><qresource other=\"1\"><file compress=\"5\" "
                       "threshold=\"x\" compression-algorithm=\"zlib\" empty=\"TRUE\" "
                       "compress-algo=\"x\">a.qml</file></qresource></RCC>"),
        { QStringLiteral("qrc:/a.qml <- project/a.qml") });
    // Elements are known by their local name, whatever their namespace, but the attribute has to
    // be the plain one: x:prefix is passed over and "q" is used, not "p".
    AddRow("elements in a namespace", aQml,
        QStringLiteral("<x:RCC xmlns:x=\"urn:x\"><x:qresource x:prefix=\"p\" prefix=\"q\">"
                       "<x:file>a.qml</x:file></x:qresource></x:RCC>"),
        { QStringLiteral("qrc:/q/a.qml <- project/a.qml") });
    // Doubled slashes in a prefix are removed, dot segments are not. The note points just past the
    // <qresource> tag: 2 spaces and a tag of 31 characters put it in column 34.
    AddRow("prefix with dot segments, kept as rcc keeps them", aQml,
        InResource(
            QStringLiteral(" prefix=\"/a/../b/./\""), { QStringLiteral("<file>a.qml</file>") }),
        { QStringLiteral("qrc:/a/../b/./a.qml <- project/a.qml") },
        { QStringLiteral("project/app.qrc:2:34: warning: rcc keeps the '.' and '..' in the "
                         "prefix '/a/../b/./', but Qt drops them when it looks a resource up, "
                         "so nothing under it can be found") });
    // An alias made of nothing but ".." is kept, unlike the leading ".." of "../../up.qml" in the
    // row on cleaning. Both entries stay in the list, and the warnings only tell that they cannot
    // be reached.
    AddRow("alias that Qt cannot look up", aQml,
        InResource({ QStringLiteral("<file alias=\"..\">a.qml</file>"),
            QStringLiteral("<file alias=\"\">a.qml</file>") }),
        { QStringLiteral("qrc:/.. <- project/a.qml"), QStringLiteral("qrc:/ <- project/a.qml") },
        { QStringLiteral("project/app.qrc:3:22: warning: 'a.qml' gives qrc:/.., which Qt cannot "
                         "look up: it drops '.', '..' and a trailing '/'"),
            QStringLiteral("project/app.qrc:4:20: warning: 'a.qml' gives qrc:/, which Qt cannot "
                           "look up: it drops '.', '..' and a trailing '/'") });
}

void QrcReaderTest::namesResources()
{
    CheckRow();
}

void QrcReaderTest::walksFolders_data()
{
    AddColumns();
    const QStringList nested { QStringLiteral("project/d/a.txt"),
        QStringLiteral("project/d/sub/b.txt"), QStringLiteral("project/d/sub/deeper/c.txt") };
    // Only the file's name is put behind the folder's, not the subfolders between:
    // d/sub/deeper/c.txt becomes qrc:/d/c.txt.
    AddRow("nested folders, flattened as rcc does", nested,
        InResource({ QStringLiteral("<file>d</file>") }),
        { QStringLiteral("qrc:/d/a.txt <- project/d/a.txt"),
            QStringLiteral("qrc:/d/b.txt <- project/d/sub/b.txt"),
            QStringLiteral("qrc:/d/c.txt <- project/d/sub/deeper/c.txt") });
    AddRow("folder with an alias and a trailing slash", nested,
        InResource(QStringLiteral(" prefix=\"p\""),
            { QStringLiteral("<file alias=\"res/\">d/sub/</file>") }),
        { QStringLiteral("qrc:/p/res/b.txt <- project/d/sub/b.txt"),
            QStringLiteral("qrc:/p/res/c.txt <- project/d/sub/deeper/c.txt") });
    AddRow("hidden files and folders skipped",
        { QStringLiteral("project/d/.hidden"), QStringLiteral("project/d/.git/config"),
            QStringLiteral("project/d/a.txt") },
        InResource({ QStringLiteral("<file>d</file>") }),
        { QStringLiteral("qrc:/d/a.txt <- project/d/a.txt") });
    // Hidden names are skipped only when the walk comes across them. A hidden folder that the .qrc
    // names is walked, though .b.txt inside it is still left out.
    AddRow("hidden folder named itself",
        { QStringLiteral("project/.d/a.txt"), QStringLiteral("project/.d/.b.txt") },
        InResource({ QStringLiteral("<file>.d</file>") }),
        { QStringLiteral("qrc:/.d/a.txt <- project/.d/a.txt") });
    AddRow("links followed, FIFOs and dangling links skipped",
        { QStringLiteral("project/a.txt"), QStringLiteral("project/d/pipe|"),
            QStringLiteral("project/d/dangling -> project/nothing"),
            QStringLiteral("project/d/link.txt -> project/a.txt"),
            QStringLiteral("project/d/topipe -> project/d/pipe") },
        InResource({ QStringLiteral("<file>d</file>") }),
        { QStringLiteral("qrc:/d/link.txt <- project/d/link.txt"),
            QStringLiteral("qrc:/d/topipe <- project/d/topipe [not regular]") },
        { QStringLiteral("project/app.qrc:3:11: error: 'd/topipe' is neither a file nor a "
                         "folder; refused") });
    AddRow("linked folder walked",
        { QStringLiteral("project/other/o.txt"),
            QStringLiteral("project/d/more -> project/other") },
        InResource({ QStringLiteral("<file>d</file>") }),
        { QStringLiteral("qrc:/d/o.txt <- project/d/more/o.txt") });
    // The link "up" leads back to d and "self" to its own folder. The walk has to recognize
    // folders it has already been in; otherwise it would not end, or would list b.txt again by way
    // of the links.
    AddRow("link cycle walked once",
        { QStringLiteral("project/d/a.txt"), QStringLiteral("project/d/sub/b.txt"),
            QStringLiteral("project/d/sub/up -> project/d"),
            QStringLiteral("project/d/sub/self -> project/d/sub") },
        InResource({ QStringLiteral("<file>d</file>") }),
        { QStringLiteral("qrc:/d/a.txt <- project/d/a.txt"),
            QStringLiteral("qrc:/d/b.txt <- project/d/sub/b.txt") });
    // The file in the subfolder is the one kept, which fits a walk in order of name with files and
    // folders mixed: "sub" comes before "x.txt". In the nested row, likewise, "a.txt" comes before
    // "sub".
    AddRow("flattened names that collide",
        { QStringLiteral("project/d/x.txt"), QStringLiteral("project/d/sub/x.txt") },
        InResource({ QStringLiteral("<file>d</file>") }),
        { QStringLiteral("qrc:/d/x.txt <- project/d/sub/x.txt") },
        { QStringLiteral("project/app.qrc:3:11: warning: 'd/x.txt' gives qrc:/d/x.txt, as "
                         "'d/sub/x.txt' on line 3 does; the first is kept") });
    // The note is about the whole .qrc, so it points just past the root tag: <RCC> takes columns 1
    // to 5, which gives 1:6.
    AddRow("empty folder", { QStringLiteral("project/d/") },
        InResource({ QStringLiteral("<file>d</file>") }), {},
        { QStringLiteral("project/app.qrc:1:6: warning: lists no files") });
}

void QrcReaderTest::walksFolders()
{
    CheckRow();
}

// A listed file that is not there is noted and its entry kept, and reading goes on to the next.
// What differs is the weight: a file that a build step can be expected to make gives a note, any
// other an error.
void QrcReaderTest::keepsGoingPastMissingFiles_data()
{
    AddColumns();
    AddRow("absent file", aQml,
        InResource({ QStringLiteral("<file>qml/Absent.qml</file>"),
            QStringLiteral("<file>a.qml</file>") }),
        { QStringLiteral("qrc:/qml/Absent.qml <- project/qml/Absent.qml [absent]"),
            QStringLiteral("qrc:/a.qml <- project/a.qml") },
        { QStringLiteral("project/app.qrc:3:11: error: 'qml/Absent.qml' is listed but not "
                         "there") });
    AddRow("translation not built", {},
        InResource({ QStringLiteral("<file>i18n/app_de.qm</file>") }),
        { QStringLiteral("qrc:/i18n/app_de.qm <- project/i18n/app_de.qm [not built]") },
        { QStringLiteral("project/app.qrc:3:11: note: 'i18n/app_de.qm' is not built yet") });
    // What makes the difference is a template beside the file with the full name plus ".in". Here
    // config.h.in stands for config.h; in the next row config.in does not, so the file counts as
    // absent.
    AddRow("configured file not built", { QStringLiteral("project/config.h.in") },
        InResource({ QStringLiteral("<file>config.h</file>") }),
        { QStringLiteral("qrc:/config.h <- project/config.h [not built]") },
        { QStringLiteral("project/app.qrc:3:11: note: 'config.h' is not built yet") });
    AddRow("template of another name", { QStringLiteral("project/config.in") },
        InResource({ QStringLiteral("<file>config.h</file>") }),
        { QStringLiteral("qrc:/config.h <- project/config.h [absent]") },
        { QStringLiteral("project/app.qrc:3:11: error: 'config.h' is listed but not there") });
    AddRow("dangling link", { QStringLiteral("project/a.qml -> project/gone.qml") },
        InResource({ QStringLiteral("<file>a.qml</file>") }),
        { QStringLiteral("qrc:/a.qml <- project/a.qml [absent]") },
        { QStringLiteral("project/app.qrc:3:11: error: 'a.qml' is listed but not there") });
    // The blank before the name is part of the path and is neither trimmed nor ignored, so the
    // file looked for is " a.qml", although a.qml exists. It also shows up in the URL.
    AddRow("path with spaces around it, as rcc reads it", aQml,
        InResource({ QStringLiteral("<file> a.qml</file>") }),
        { QStringLiteral("qrc:/ a.qml <- project/ a.qml [absent]") },
        { QStringLiteral("project/app.qrc:3:11: error: ' a.qml' is listed but not there") });
    // Opening the FIFO would block until a writer came, and so hang the test.
    AddRow("FIFO", { QStringLiteral("project/pipe|") },
        InResource({ QStringLiteral("<file>pipe</file>") }),
        { QStringLiteral("qrc:/pipe <- project/pipe [not regular]") },
        { QStringLiteral("project/app.qrc:3:11: error: 'pipe' is neither a file nor a folder; "
                         "refused") });
}

void QrcReaderTest::keepsGoingPastMissingFiles()
{
    CheckRow();
}

// What counts is where a path leads once links are followed, not how it is written. A refused file
// keeps its entry, marked as outside, and gives an error that names the root in force.
void QrcReaderTest::refusesFilesOutsideTheRoot_data()
{
    AddColumns();
    const QStringList secret { QStringLiteral("outside/secret.txt"),
        QStringLiteral("project/a.qml") };
    // Each refusal names the folder that would hold the file, or says that none does.
    const QString refused = QStringLiteral(
        "lies outside the project root $BASE/project; refused (--root $BASE would hold it)");
    AddRow("parent path", secret,
        InResource({ QStringLiteral("<file>../outside/secret.txt</file>"),
            QStringLiteral("<file>a.qml</file>") }),
        { QStringLiteral("qrc:/outside/secret.txt <- outside/secret.txt [outside]"),
            QStringLiteral("qrc:/a.qml <- project/a.qml") },
        { QStringLiteral("project/app.qrc:3:11: error: '../outside/secret.txt' ") + refused });
    // A work tree above the project is its root by default, so what it shares may be listed;
    // its version control folder never is.
    AddRow("parent path inside the work tree",
        { QStringLiteral(".git/config"), QStringLiteral("shared/x.png") },
        InResource({ QStringLiteral("<file>../shared/x.png</file>"),
            QStringLiteral("<file>../.git/config</file>") }),
        { QStringLiteral("qrc:/shared/x.png <- shared/x.png"),
            QStringLiteral("qrc:/.git/config <- .git/config [outside]") },
        { QStringLiteral("project/app.qrc:4:11: error: '../.git/config' lies outside the project "
                         "root $BASE; refused (no --root reads a work tree's .git, .hg or .svn "
                         "folder)") });
    // The file is refused as outside, not reported as absent, so the check on the root comes
    // before the question whether the file exists. Two steps up from project leave $BASE, so only
    // $ABOVE would hold both.
    AddRow("parent path to nothing", {},
        InResource({ QStringLiteral("<file>../../.ssh/id_rsa</file>") }),
        { QStringLiteral("qrc:/.ssh/id_rsa <- ../.ssh/id_rsa [outside]") },
        { QStringLiteral("project/app.qrc:3:11: error: '../../.ssh/id_rsa' lies outside the "
                         "project root $BASE/project; refused (--root $ABOVE would hold it)") });
    AddRow("absolute path", secret,
        InResource({ QStringLiteral("<file alias=\"s.txt\">$BASE/outside/secret.txt</file>") }),
        { QStringLiteral("qrc:/s.txt <- outside/secret.txt [outside]") },
        { QStringLiteral("project/app.qrc:3:25: error: '$BASE/outside/secret.txt' ") + refused });
    // The entry still gives the link's path, project/leak.txt, while the decision rests on its
    // target.
    AddRow("link inside to a file outside",
        secret + QStringList { QStringLiteral("project/leak.txt -> outside/secret.txt") },
        InResource({ QStringLiteral("<file>leak.txt</file>") }),
        { QStringLiteral("qrc:/leak.txt <- project/leak.txt [outside]") },
        { QStringLiteral("project/app.qrc:3:11: error: 'leak.txt' ") + refused });
    AddRow("link in a folder to a file outside",
        secret
            + QStringList { QStringLiteral("project/d/a.txt"),
                QStringLiteral("project/d/leak.txt -> outside/secret.txt") },
        InResource({ QStringLiteral("<file>d</file>") }),
        { QStringLiteral("qrc:/d/a.txt <- project/d/a.txt"),
            QStringLiteral("qrc:/d/leak.txt <- project/d/leak.txt [outside]") },
        { QStringLiteral("project/app.qrc:3:11: error: 'd/leak.txt' ") + refused });
    // A folder that leads outside is not walked: it gives one entry and one error under its own
    // name, and the names of the files in it do not appear.
    AddRow("link in a folder to a folder outside",
        secret + QStringList { QStringLiteral("project/d/ext -> outside") },
        InResource({ QStringLiteral("<file>d</file>") }),
        { QStringLiteral("qrc:/d/ext <- project/d/ext [outside]") },
        { QStringLiteral("project/app.qrc:3:11: error: 'd/ext' ") + refused });
    AddRow("folder outside", secret, InResource({ QStringLiteral("<file>../outside</file>") }),
        { QStringLiteral("qrc:/outside <- outside [outside]") },
        { QStringLiteral("project/app.qrc:3:11: error: '../outside' ") + refused });
    // On disk "deep/.." is the parent of the link's target, outside/a, so the file meant is
    // outside/a/secret.txt. Cleaning the path as text would give project/secret.txt, which does
    // not exist. The URL, in contrast, is cleaned as text.
    AddRow("parent of a link is where the link leads",
        { QStringLiteral("outside/a/b/"), QStringLiteral("outside/a/secret.txt"),
            QStringLiteral("project/deep -> outside/a/b") },
        InResource({ QStringLiteral("<file>deep/../secret.txt</file>") }),
        { QStringLiteral("qrc:/secret.txt <- outside/a/secret.txt [outside]") },
        { QStringLiteral("project/app.qrc:3:11: error: 'deep/../secret.txt' ") + refused });
    // Here the target is project/x/y, so "deep/../z" is project/x/z, which is inside. The link
    // project/z is a decoy that leads outside: a reader that cleaned the path as text would pick
    // it and refuse the file.
    AddRow("parent of a link inside is not beside the link",
        { QStringLiteral("outside/secret.txt"), QStringLiteral("project/x/y/"),
            QStringLiteral("project/x/z"), QStringLiteral("project/deep -> project/x/y"),
            QStringLiteral("project/z -> outside/secret.txt") },
        InResource({ QStringLiteral("<file>deep/../z</file>") }),
        { QStringLiteral("qrc:/z <- project/x/z") });
    // This row and the two after it set the root or allowOutside, which AddRow keeps at their
    // defaults, so they stream the six columns themselves. With allowOutside set, the same folder
    // that was refused above is walked.
    QTest::newRow("allowed outside")
        << secret
        << InResource({ QStringLiteral("<file>../outside/secret.txt</file>"),
               QStringLiteral("<file alias=\"o\">../outside</file>") })
        << QString() << true
        << QStringList { QStringLiteral("qrc:/outside/secret.txt <- outside/secret.txt"),
               QStringLiteral("qrc:/o/secret.txt <- outside/secret.txt") }
        << QStringList();
    QTest::newRow("wider root")
        << secret << InResource({ QStringLiteral("<file>../outside/secret.txt</file>") })
        << QStringLiteral("$BASE") << false
        << QStringList { QStringLiteral("qrc:/outside/secret.txt <- outside/secret.txt") }
        << QStringList();
    // The root applies to the files listed, not to the .qrc: project/app.qrc lies outside
    // $BASE/outside too and is still read.
    QTest::newRow("narrower root")
        << secret << InResource({ QStringLiteral("<file>a.qml</file>") })
        << QStringLiteral("$BASE/outside") << false
        << QStringList { QStringLiteral("qrc:/a.qml <- project/a.qml [outside]") }
        << QStringList { QStringLiteral("project/app.qrc:3:11: error: 'a.qml' lies outside the "
                                        "project root $BASE/outside; refused (--root $BASE "
                                        "would hold it)") };
}

void QrcReaderTest::refusesFilesOutsideTheRoot()
{
    CheckRow();
}

// Two entries clash when both URL and language agree. The later one is dropped, and its warning
// names the path and the line of the one that was kept.
void QrcReaderTest::keepsTheFirstOfDuplicates_data()
{
    AddColumns();
    const QStringList files { QStringLiteral("project/a.qml"), QStringLiteral("project/b.qml") };
    AddRow("same path twice", files,
        InResource(
            { QStringLiteral("<file>a.qml</file>"), QStringLiteral("<file>./a.qml</file>") }),
        { QStringLiteral("qrc:/a.qml <- project/a.qml") },
        { QStringLiteral("project/app.qrc:4:11: warning: './a.qml' gives qrc:/a.qml, as 'a.qml' "
                         "on line 3 does; the first is kept") });
    AddRow("alias over a path", files,
        InResource({ QStringLiteral("<file>a.qml</file>"),
            QStringLiteral("<file alias=\"a.qml\">b.qml</file>") }),
        { QStringLiteral("qrc:/a.qml <- project/a.qml") },
        { QStringLiteral("project/app.qrc:4:25: warning: 'b.qml' gives qrc:/a.qml, as 'a.qml' "
                         "on line 3 does; the first is kept") });
    AddRow("one path in several languages", files,
        QStringLiteral("<RCC>\n<qresource><file>a.qml</file></qresource>\n"
                       "<qresource lang=\"de\"><file>a.qml</file></qresource>\n"
                       "<qresource lang=\"de_DE\"><file>a.qml</file></qresource>\n"
                       "<qresource lang=\"de-DE\"><file alias=\"a.qml\">b.qml</file></qresource>\n"
                       "</RCC>\n"),
        { QStringLiteral("qrc:/a.qml <- project/a.qml"),
            QStringLiteral("qrc:/a.qml <- project/a.qml {de}"),
            QStringLiteral("qrc:/a.qml <- project/a.qml {de_DE}") },
        { QStringLiteral("project/app.qrc:5:45: warning: 'b.qml' gives qrc:/a.qml, as 'a.qml' "
                         "on line 4 does; the first is kept") });
    // Order decides between this row and the next. When the file x comes first, x/b.qml under it
    // is dropped; when x/b.qml comes first, both entries stay and only a warning is given.
    AddRow("under a file", files,
        InResource({ QStringLiteral("<file alias=\"x\">a.qml</file>"),
            QStringLiteral("<file alias=\"x/b.qml\">b.qml</file>") }),
        { QStringLiteral("qrc:/x <- project/a.qml") },
        { QStringLiteral("project/app.qrc:4:27: warning: 'b.qml' gives qrc:/x/b.qml, under the "
                         "file qrc:/x; rcc drops it") });
    AddRow("file where a folder is", files,
        InResource({ QStringLiteral("<file alias=\"x/b.qml\">b.qml</file>"),
            QStringLiteral("<file alias=\"x\">a.qml</file>") }),
        { QStringLiteral("qrc:/x/b.qml <- project/b.qml"),
            QStringLiteral("qrc:/x <- project/a.qml") },
        { QStringLiteral("project/app.qrc:4:21: warning: 'a.qml' gives qrc:/x, which is also a "
                         "folder of resources; Qt finds only one of the two") });
}

void QrcReaderTest::keepsTheFirstOfDuplicates()
{
    CheckRow();
}

// Findings about attributes do not remove an entry. Even where the note says that rcc refuses the
// .qrc, ReadQrc succeeds and lists the file. Severity follows how widely the .qrc is refused: an
// error when the note speaks of rcc as such, a warning when only some versions are meant.
void QrcReaderTest::checksWhatRccChecks_data()
{
    AddColumns();
    // The name is compared with regard to case: "ZLIB" is unknown, while "zlib" passes in the
    // other rows.
    AddRow("unknown compression algorithm", aQml,
        InResource({ QStringLiteral("<file compression-algorithm=\"ZLIB\">a.qml</file>") }),
        { QStringLiteral("qrc:/a.qml <- project/a.qml") },
        { QStringLiteral("project/app.qrc:3:40: error: unknown compression algorithm 'ZLIB'; "
                         "rcc refuses this .qrc") });
    // The limits depend on the algorithm: 0 is too low for zlib but valid for zstd in the next
    // row, and 23 is too high for zstd. A level that is no number is refused without any algorithm
    // being named.
    AddRow("invalid compression levels", aQml,
        InResource({ QStringLiteral(
                         "<file compression-algorithm=\"zlib\" compress=\"0\">a.qml</file>"),
            QStringLiteral(
                "<file alias=\"b\" compression-algorithm=\"zstd\" compress=\"23\">a.qml</file>"),
            QStringLiteral("<file alias=\"c\" compress=\"high\">a.qml</file>") }),
        { QStringLiteral("qrc:/a.qml <- project/a.qml"), QStringLiteral("qrc:/b <- project/a.qml"),
            QStringLiteral("qrc:/c <- project/a.qml") },
        { QStringLiteral("project/app.qrc:3:53: error: invalid compression level '0'; rcc refuses "
                         "this .qrc"),
            QStringLiteral("project/app.qrc:4:64: error: invalid compression level '23'; rcc "
                           "refuses this .qrc"),
            QStringLiteral("project/app.qrc:5:37: error: invalid compression level 'high'; rcc "
                           "refuses this .qrc") });
    // With "best" and "none" the level is not held to a range, so 99 and -5 pass without a note.
    AddRow("levels valid for every rcc", aQml,
        InResource({ QStringLiteral("<file compress=\"9\">a.qml</file>"),
            QStringLiteral(
                "<file alias=\"b\" compression-algorithm=\"zstd\" compress=\"0\">a.qml</file>"),
            QStringLiteral(
                "<file alias=\"c\" compression-algorithm=\"best\" compress=\"99\">a.qml</file>"),
            QStringLiteral(
                "<file alias=\"d\" compression-algorithm=\"none\" compress=\"-5\">a.qml</file>") }),
        { QStringLiteral("qrc:/a.qml <- project/a.qml"), QStringLiteral("qrc:/b <- project/a.qml"),
            QStringLiteral("qrc:/c <- project/a.qml"), QStringLiteral("qrc:/d <- project/a.qml") });
    AddRow("level that only Qt 6 accepts unqualified", aQml,
        InResource({ QStringLiteral("<file compress=\"19\">a.qml</file>") }),
        { QStringLiteral("qrc:/a.qml <- project/a.qml") },
        { QStringLiteral("project/app.qrc:3:25: warning: the rcc of Qt 5 refuses compression "
                         "level '19' without a compression-algorithm") });
    AddRow("empty that is not a boolean", aQml,
        InResource({ QStringLiteral("<file empty=\"yes\">a.qml</file>") }),
        { QStringLiteral("qrc:/a.qml <- project/a.qml") },
        { QStringLiteral("project/app.qrc:3:23: warning: empty='yes' is neither true nor false; "
                         "newer rcc refuse this .qrc") });
    AddRow("legal", aQml,
        QStringLiteral("<RCC>\n  <legal>Copyright</legal>\n  <qresource><file>a.qml</file>"
                       "</qresource>\n</RCC>\n"),
        { QStringLiteral("qrc:/a.qml <- project/a.qml") },
        { QStringLiteral("project/app.qrc:2:10: warning: <legal> is known only to newer rcc; "
                         "older ones refuse this .qrc") });
    AddRow("no files", {},
        QStringLiteral("<!DOCTYPE RCC>\n<RCC>\n  <qresource>\n    <file/><file>  </file>\n"
                       "  </qresource>\n</RCC>\n"),
        {}, { QStringLiteral("project/app.qrc:2:6: warning: lists no files") });
}

void QrcReaderTest::checksWhatRccChecks()
{
    CheckRow();
}

// Checks positions where they are easy to get wrong: CRLF line ends, a start tag spread over
// lines, a tab, and a comment with a line break ahead of the path.
void QrcReaderTest::locatesEntries()
{
    Fixture fixture;
    QVERIFY(fixture.Make({ QStringLiteral("project/a.qml"), QStringLiteral("project/d/b.txt") }));
    QVERIFY(fixture.WriteQrc(QStringLiteral("<RCC>\r\n<qresource>\r\n<file\r\n    alias=\"x\"\r\n"
                                            ">a.qml</file>\r\n\t<file><!-- \n -->d</file>"
                                            "</qresource></RCC>")));
    QrcContents contents;
    QString error;
    QVERIFY2(ReadQrc(fixture.qrc, QrcOptions(), contents, error), qPrintable(error));
    QCOMPARE(contents.entries.size(), 2);
    QCOMPARE(contents.entries.at(0).url, QStringLiteral("qrc:/x"));
    QCOMPARE(contents.entries.at(0).line, 5);
    QCOMPARE(contents.entries.at(0).column, 2);
    QCOMPARE(contents.entries.at(1).url, QStringLiteral("qrc:/d/b.txt"));
    QCOMPARE(contents.entries.at(1).line, 6);
    QCOMPARE(contents.entries.at(1).column, 8);
}

// The expected errors start at the colon before the line number; the test puts the path of the
// .qrc in front. For an element in the wrong place the position is just past its start tag.
void QrcReaderTest::refusesMalformedQrc_data()
{
    QTest::addColumn<QString>("qrc");
    QTest::addColumn<QString>("error");

    QTest::newRow("unclosed element")
        << QStringLiteral("<RCC>\n  <qresource>\n    <file>a.qml</file>\n")
        << QStringLiteral(":4:1: Premature end of document.");
    QTest::newRow("mismatched end tag")
        << InResource({ QStringLiteral("<file>a.qml</fil>") })
        << QStringLiteral(":3:22: Opening and ending tag mismatch.");
    QTest::newRow("wrong root") << QStringLiteral("<qrc>\n  <qresource/>\n</qrc>\n")
                                << QStringLiteral(":1:6: the root element is <qrc>; rcc "
                                                  "expects <RCC>");
    QTest::newRow("qresource as root")
        << QStringLiteral("<qresource><file>a.qml</file></qresource>")
        << QStringLiteral(":1:12: the root element is "
                          "<qresource>; rcc expects <RCC>");
    QTest::newRow("RCC in RCC") << QStringLiteral("<RCC><RCC/></RCC>")
                                << QStringLiteral(":1:12: <RCC> can only be the root element");
    QTest::newRow("file outside qresource") << QStringLiteral("<RCC>\n  <file>a.qml</file>\n</RCC>")
                                            << QStringLiteral(":2:9: <file> belongs "
                                                              "directly in <qresource>");
    QTest::newRow("file in file") << InResource(
        { QStringLiteral("<file><file>a.qml</file></file>") })
                                  << QStringLiteral(
                                         ":3:17: <file> belongs directly in <qresource>");
    QTest::newRow("qresource in qresource") << InResource({ QStringLiteral("<qresource/>") })
                                            << QStringLiteral(":3:17: <qresource> belongs "
                                                              "directly in <RCC>");
    QTest::newRow("legal in qresource") << InResource({ QStringLiteral("<legal/>") })
                                        << QStringLiteral(":3:13: <legal> belongs "
                                                          "directly in <RCC>");
    QTest::newRow("element in legal") << QStringLiteral("<RCC><legal><b/></legal></RCC>")
                                      << QStringLiteral(":1:17: Expected character data.");
    QTest::newRow("unknown element") << InResource({ QStringLiteral("<files>a.qml</files>") })
                                     << QStringLiteral(":3:12: rcc does not know the "
                                                       "element <files>");
    QTest::newRow("text outside file")
        << QStringLiteral("<RCC>\n  <qresource>\n    a.qml\n  </qresource>\n</RCC>\n")
        << QStringLiteral(":3:5: text outside <file>");
    QTest::newRow("empty") << QString() << QStringLiteral(":1:1: Premature end of document.");
    QTest::newRow("not XML") << QStringLiteral("RCC { file: a.qml }")
                             << QStringLiteral(":1:2: Start tag expected.");
    // The second <qresource> already breaks the rules: <RCC> has 5 characters and each tag 11, so
    // it ends at column 27 and the error is at 1:28. The reader has to stop there, rather than go
    // down through 100000 levels that have no end tags.
    QString deep = QStringLiteral("<RCC>");
    for (int i = 0; i < 100000; ++i)
        deep += QLatin1String("<qresource>");
    QTest::newRow("deeply nested") << deep
                                   << QStringLiteral(":1:28: <qresource> belongs "
                                                     "directly in <RCC>");
}

void QrcReaderTest::refusesMalformedQrc()
{
    QFETCH(QString, qrc);
    QFETCH(QString, error);

    Fixture fixture;
    QVERIFY(fixture.Make(aQml));
    QVERIFY(fixture.WriteQrc(qrc));
    QrcContents contents;
    QString actual;
    QVERIFY(!ReadQrc(fixture.qrc, QrcOptions(), contents, actual));
    QCOMPARE(actual, fixture.qrc + error);
    QVERIFY(contents.entries.isEmpty());
    QVERIFY(contents.notes.isEmpty());
}

// The qrc column holds a path below the temporary folder here, not the text of a .qrc as in the
// other tables. The tree makes whatever stands at that path, so WriteQrc is not used.
void QrcReaderTest::refusesUnreadableQrc_data()
{
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QString>("qrc");
    QTest::addColumn<QString>("error");

    QTest::newRow("absent") << QStringList() << QStringLiteral("project/none.qrc")
                            << QStringLiteral("cannot read: no such file");
    QTest::newRow("folder") << QStringList { QStringLiteral("project/d.qrc/") }
                            << QStringLiteral("project/d.qrc")
                            << QStringLiteral("cannot read: not a regular file");
    // A plain open for reading would wait for a writer, so the kind of file has to be found out
    // before it is opened.
    QTest::newRow("FIFO") << QStringList { QStringLiteral("project/p.qrc|") }
                          << QStringLiteral("project/p.qrc")
                          << QStringLiteral("cannot read: not a regular file");
}

void QrcReaderTest::refusesUnreadableQrc()
{
    QFETCH(QStringList, tree);
    QFETCH(QString, qrc);
    QFETCH(QString, error);

    Fixture fixture;
    QVERIFY(fixture.Make(tree));
    const QString path = fixture.base + QLatin1Char('/') + qrc;
    QrcContents contents;
    QString actual;
    QVERIFY(!ReadQrc(path, QrcOptions(), contents, actual));
    // The file as a whole could not be read, so the message follows the path directly, with no
    // line or column.
    QCOMPARE(actual, path + QLatin1String(": ") + error);
}

// The rows carry no expected result, because rcc supplies it. That makes this the place for odd
// cases where the mapping should follow rcc rather than a list written by hand.
void QrcReaderTest::matchesRccMapping_data()
{
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QString>("qrc");

    QTest::newRow("prefixes, aliases and languages")
        << QStringList { QStringLiteral("project/a.qml"), QStringLiteral("project/qml/b.qml") }
        << QStringLiteral("<RCC><qresource><file>a.qml</file><file>./qml/b.qml</file>"
                          "</qresource><qresource prefix=\"app\"><file alias=\"x/y.qml\">a.qml"
                          "</file><file>qml/../a.qml</file><file>$BASE/project/a.qml</file>"
                          "</qresource><qresource prefix=\"//p//q//\" lang=\"fr\"><file alias="
                          "\"../../z.qml\">a.qml</file><file>a.qml</file></qresource>"
                          "<qresource lang=\"de\"><file alias=\"a.qml\">qml/b.qml</file>"
                          "</qresource></RCC>");
    QTest::newRow("odd prefixes and aliases")
        << QStringList { QStringLiteral("project/a.qml") }
        << QStringLiteral("<RCC><qresource prefix=\"/p/../q//r/./\"><file>a.qml</file>"
                          "<file alias=\"/abs//b.qml\">a.qml</file></qresource><qresource>"
                          "<file alias=\"\">a.qml</file><file alias=\".\">a.qml</file>"
                          "<file alias=\"..\">a.qml</file><file alias=\"c/\">a.qml</file>"
                          "</qresource></RCC>");
    QTest::newRow("folders")
        << QStringList { QStringLiteral("project/d/a.txt"), QStringLiteral("project/d/.hidden"),
               QStringLiteral("project/d/.git/x"), QStringLiteral("project/d/sub/a.txt"),
               QStringLiteral("project/d/sub/b.txt"), QStringLiteral("project/d/sub.c/c.txt"),
               QStringLiteral("project/d/sub/deeper/d.txt"), QStringLiteral("project/d/pipe|"),
               QStringLiteral("project/d/topipe -> project/d/pipe"),
               QStringLiteral("project/d/dangling -> project/none"),
               QStringLiteral("project/d/sub/up -> project/d"),
               QStringLiteral("project/other/o.txt"),
               QStringLiteral("project/d/more -> project/other") }
        << QStringLiteral("<RCC><qresource prefix=\"p\"><file>d</file><file alias=\"x\">d/sub/"
                          "</file><file>./d/sub/..</file></qresource></RCC>");
    QTest::newRow("resources under files and folders")
        << QStringList { QStringLiteral("project/a.qml") }
        << QStringLiteral("<RCC><qresource><file alias=\"x\">a.qml</file><file alias=\"x/y\">"
                          "a.qml</file><file alias=\"v/w\">a.qml</file><file alias=\"v\">a.qml"
                          "</file></qresource></RCC>");
    // The three spellings stand for the same path, a.qml: the comment is left out, the CDATA
    // section is joined to the text before it, and &#46; is a full stop. As they share one URL, a
    // single line is left to compare.
    QTest::newRow("text split by comments and sections")
        << QStringList { QStringLiteral("project/a.qml") }
        << QStringLiteral("<RCC><qresource><file>a.<!-- c -->qml</file><file>a<![CDATA[.qml]]>"
                          "</file><file>a&#46;qml</file></qresource></RCC>");
    // The exit code has to be 0 in this row too, so rcc is expected to list files that are not
    // there.
    QTest::newRow("absent files") << QStringList()
                                  << InResource({ QStringLiteral("<file>qml/Absent.qml</file>"),
                                         QStringLiteral("<file>i18n/app_de.qm</file>") });
}

void QrcReaderTest::matchesRccMapping()
{
    QFETCH(QStringList, tree);
    QFETCH(QString, qrc);

    Fixture fixture;
    QVERIFY(fixture.Make(tree));
    QVERIFY(fixture.WriteQrc(qrc));
    const QDir project(fixture.base + QLatin1String("/project"));

    QProcess rcc;
    // Running in the project folder lets rcc find app.qrc by its bare name and gives paths
    // relative to that folder, which are made absolute below.
    rcc.setWorkingDirectory(project.path());
    // QT_RCC has to be defined by the build as a string literal, since QStringLiteral accepts
    // nothing else.
    rcc.start(
        QStringLiteral(QT_RCC), { QStringLiteral("--list-mapping"), QStringLiteral("app.qrc") });
    // This fails both when rcc could not be started and when it does not finish within Qt's
    // default time limit.
    QVERIFY(rcc.waitForFinished());
    QCOMPARE(rcc.exitCode(), 0);
    QStringList expected;
    const QStringList lines
        = QString::fromUtf8(rcc.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // The output ends in a line break, so the split leaves an empty string at the end.
        if (line.isEmpty())
            continue;
        // A line holds the resource path, a tab and the file. For ":/app/x/y.qml", a tab and
        // "a.qml", the text before the tab gets "qrc" in front and the file becomes
        // <base>/project/a.qml. A file that is already absolute is left as it is by
        // absoluteFilePath.
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        QVERIFY2(line.startsWith(QLatin1String(":/")) && tab > 0, qPrintable(line));
        expected.append(QLatin1String("qrc") + line.left(tab) + QLatin1Char(' ')
            + QDir::cleanPath(project.absoluteFilePath(line.mid(tab + 1))));
    }
    // Both lists are sorted before they are compared, so this test says nothing about order.
    expected.sort();

    QrcOptions options;
    // Keeps the choice of a root out of the comparison, which is about names and files alone.
    // States and notes are not compared here either.
    options.allowOutside = true;
    QrcContents contents;
    QString error;
    QVERIFY2(ReadQrc(fixture.qrc, options, contents, error), qPrintable(error));
    // rcc lists each resource path once, for the first file that gives it.
    QStringList actual;
    QSet<QString> urls;
    for (const QrcEntry& entry : contents.entries) {
        // The reader may hold one URL several times, once per language, so only the first is
        // taken. The set makes the test quick and leaves the order of the entries as it was.
        if (!urls.contains(entry.url))
            actual.append(entry.url + QLatin1Char(' ') + entry.file);
        urls.insert(entry.url);
    }
    actual.sort();
    QCOMPARE(actual, expected);
}

// Guards against work that grows with the square of the number of entries, such as searching the
// whole list for each duplicate check. The aliases differ, so no notes are expected, while the
// file on disk is the same one each time.
void QrcReaderTest::readsManyEntries()
{
    Fixture fixture;
    QVERIFY(fixture.Make(aQml));
    const int count = 100000;
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("<file alias=\"n/%1.qml\">a.qml</file>").arg(i));
    QVERIFY(fixture.WriteQrc(InResource(lines)));
    QrcContents contents;
    QString error;
    QVERIFY2(ReadQrc(fixture.qrc, QrcOptions(), contents, error), qPrintable(error));
    QCOMPARE(contents.notes.size(), 0);
    QCOMPARE(contents.entries.size(), count);
    QCOMPARE(contents.entries.last().url, QStringLiteral("qrc:/n/%1.qml").arg(count - 1));
    QCOMPARE(contents.entries.last().line, count + 2);
}

// Starts the tests with a QCoreApplication only, so they run without a display.
QTEST_GUILESS_MAIN(QrcReaderTest)

#include "tst_qrcreader.moc"
