#include "inputs/project/qmakeevaluator.h"

#include <QtGlobal>

namespace Orvanta::Tessary::Tool::Qmake::Detail {

namespace {

QStringList Words(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// What Debian's qmake has in CONFIG when a .pro file begins, the platform's own words aside.
const char* const config5 = "lex yacc debug exceptions depend_includepath testcase_targets "
                            "import_plugins import_qpa_plugin file_copies qmake_use qt warn_on "
                            "release link_prl incremental shared shared release";
const char* const config6 = "lex yacc debug exceptions depend_includepath testcase_targets "
                            "import_plugins import_qpa_plugin file_copies qmake_use qt warn_on "
                            "release link_prl incremental shared plugin_manifest";

// The features that Debian's Qt builds enable, as QT_CONFIG lists them: what qtConfig() finds.
const char* const features5 = "shared release c++11 c++14 c++17 c++1z concurrent dbus reduce_exports reduce_relocations "
    "release_tools stl properties animation textcodec big_codecs clock-monotonic codecs "
    "itemmodel proxymodel concatenatetablesproxymodel textdate datestring doubleconversion "
    "eventfd filesystemiterator filesystemwatcher gestures glib identityproxymodel inotify "
    "library mimetype process statemachine regularexpression settings sharedmemory "
    "sortfilterproxymodel stringlistmodel systemsemaphore temporaryfile threadsafe-cloexec "
    "translation transposeproxymodel xmlstream xmlstreamreader xmlstreamwriter accessibility "
    "accessibility-atspi-bridge action clipboard colornames cssparser cursor desktopservices "
    "imageformat_xpm draganddrop opengl egl kms gbm freetype fontconfig imageformatplugin "
    "harfbuzz highdpiscaling ico im image_heuristic_mask image_text imageformat_bmp "
    "imageformat_jpeg imageformat_png imageformat_ppm imageformat_xbm movie pdf picture "
    "sessionmanager shortcut standarditemmodel systemtrayicon tabletevent texthtmlparser "
    "textodfwriter validator whatsthis wheelevent networkinterface bearermanagement openssl "
    "udpsocket ftp getifaddrs gssapi http ipv6ifname localserver networkdiskcache "
    "networkproxy socks5 ssl printer cups cupsjobwidget printdialog printpreviewwidget "
    "printpreviewdialog groupbox buttongroup menu lineedit spinbox slider scrollbar "
    "scrollarea itemviews tableview toolbutton calendarwidget colordialog listview columnview "
    "combobox completer contextmenu datawidgetmapper datetimeedit dial filesystemmodel "
    "dirmodel resizehandler mainwindow dockwidget textedit errormessage splitter "
    "stackedwidget treeview filedialog fontcombobox fontdialog fscompleter graphicsview "
    "graphicseffect inputdialog keysequenceedit lcdnumber listwidget mdiarea menubar "
    "messagebox progressbar progressdialog rubberband sizegrip splashscreen statusbar "
    "statustip style-stylesheet syntaxhighlighter tabbar tablewidget tabwidget textbrowser "
    "toolbar toolbox tooltip treewidget undocommand undostack undogroup undoview wizard dom";
const char* const features6 = "shared c++11 c++14 c++17 c++1z reduce_exports reduce_relocations release clock-monotonic "
    "doubleconversion cxx11_future cxx17_filesystem eventfd glib inotify std-atomic64 "
    "mimetype regularexpression sharedmemory shortcut systemsemaphore xmlstream "
    "xmlstreamreader xmlstreamwriter textdate datestring process processenvironment "
    "temporaryfile library settings filesystemwatcher filesystemiterator itemmodel proxymodel "
    "sortfilterproxymodel identityproxymodel transposeproxymodel concatenatetablesproxymodel "
    "stringlistmodel translation easingcurve animation gestures jalalicalendar "
    "islamiccivilcalendar timezone commandlineparser cborstreamreader cborstreamwriter "
    "threadsafe-cloexec pkg-config c99 c11 signaling_nan zstd thread future concurrent dbus "
    "textcodec codecs big_codecs accessibility-atspi-bridge freetype fontconfig harfbuzz "
    "opengl vulkan egl ico sessionmanager xcb xcb-glx-plugin texthtmlparser "
    "textmarkdownreader system-textmarkdownreader textmarkdownwriter textodfwriter cssparser "
    "draganddrop action cursor clipboard wheelevent tabletevent im highdpiscaling validator "
    "standarditemmodel filesystemmodel imageformatplugin movie imageformat_bmp "
    "imageformat_ppm imageformat_xbm imageformat_xpm imageformat_png imageformat_jpeg "
    "image_heuristic_mask image_text picture colornames pdf desktopservices systemtrayicon "
    "accessibility whatsthis undocommand undostack undogroup gbm kms getifaddrs ipv6ifname "
    "ssl dtls ocsp opensslv11 sctp http udpsocket networkproxy socks5 networkinterface "
    "networkdiskcache brotli localserver dnslookup gssapi topleveldomain openssl cups "
    "cupsjobwidget printer printpreviewwidget printdialog printpreviewdialog qml-network "
    "qml-debug quick-draganddrop sqlmodel itemmodeltester valgrind style-stylesheet itemviews "
    "treewidget listwidget tablewidget abstractbutton commandlinkbutton datetimeedit "
    "stackedwidget textbrowser splashscreen splitter label formlayout lcdnumber menu lineedit "
    "radiobutton spinbox tabbar tabwidget combobox fontcombobox checkbox pushbutton "
    "toolbutton toolbar toolbox groupbox buttongroup mainwindow dockwidget mdiarea "
    "resizehandler statusbar menubar contextmenu progressbar abstractslider slider scrollbar "
    "dial scrollarea scroller graphicsview graphicseffect textedit syntaxhighlighter "
    "rubberband tooltip statustip sizegrip calendarwidget keysequenceedit dialog "
    "dialogbuttonbox messagebox colordialog filedialog fontdialog progressdialog inputdialog "
    "errormessage wizard listview tableview treeview datawidgetmapper columnview completer "
    "fscompleter undoview dom";

// The modules of qtbase and qtdeclarative, which a Qt Quick application is built with.
const char* const modules5 = "core gui widgets network sql xml testlib concurrent dbus opengl "
                             "printsupport qml qmlmodels qmlworkerscript quick quickwidgets "
                             "quickparticles quickshapes qmltest quicktest";
const char* const modules6 = "core gui widgets network sql xml testlib concurrent dbus opengl "
                             "openglwidgets printsupport core5compat qml qmlmodels "
                             "qmlworkerscript qmlcore qmllocalstorage qmlxmllistmodel quick "
                             "quickwidgets quickparticles quickshapes quicktest quickcontrols2 "
                             "quicktemplates2 quickdialogs2 quicklayouts labsanimation "
                             "labsfolderlistmodel labsqmlmodels labssettings labssharedimage "
                             "labswavefrontmesh";

} // namespace

Defaults DefaultsFor(const BuildProfile& profile)
{
    Defaults defaults;
    const int major = profile.qtMajor == 5 ? 5 : 6;
    const QString qt = QStringLiteral("qt%1").arg(major);
    QString version = major == 5 ? QStringLiteral("5.15.8") : QStringLiteral("6.4.2");
    if ((QT_VERSION >> 16) == major)
        version = QStringLiteral(QT_VERSION_STR);
    QStringList platform;
    QString host = QStringLiteral("Linux");
    switch (profile.platform) {
    case Platform::Linux:
        defaults.specName = QStringLiteral("linux-g++");
        platform = Words("linux unix posix");
        break;
    case Platform::Android:
        defaults.specName = QStringLiteral("android-clang");
        platform = Words("android linux unix posix");
        break;
    case Platform::MacOS:
        defaults.specName = QStringLiteral("macx-clang");
        platform = Words("macos osx macx mac darwin unix posix");
        host = QStringLiteral("Darwin");
        break;
    case Platform::IOS:
        defaults.specName = QStringLiteral("macx-ios-clang");
        platform = Words("ios uikit mac darwin unix posix");
        host = QStringLiteral("Darwin");
        break;
    case Platform::Windows:
        defaults.specName = QStringLiteral("win32-msvc");
        platform = Words("win32");
        host = QStringLiteral("Windows");
        break;
    }
    const bool windows = profile.platform == Platform::Windows;
    const QString compiler = windows          ? QStringLiteral("msvc")
        : profile.platform == Platform::Linux ? QStringLiteral("gcc")
                                              : QStringLiteral("clang");
    auto& variables = defaults.variables;
    variables.insert(QStringLiteral("CONFIG"),
        Words(major == 5 ? config5 : config6) + platform + QStringList { compiler });
    variables.insert(QStringLiteral("QMAKE_PLATFORM"), platform);
    variables.insert(QStringLiteral("QT"), Words("core gui"));
    variables.insert(QStringLiteral("TEMPLATE"), { QStringLiteral("app") });
    defaults.features = Words(major == 5 ? features5 : features6);
    variables.insert(QStringLiteral("QT_CONFIG"), defaults.features);
    const QStringList parts = version.split(QLatin1Char('.'));
    variables.insert(QStringLiteral("QT_VERSION"), { version });
    variables.insert(QStringLiteral("QT_MAJOR_VERSION"), { parts.value(0) });
    variables.insert(QStringLiteral("QT_MINOR_VERSION"), { parts.value(1) });
    variables.insert(QStringLiteral("QT_PATCH_VERSION"), { parts.value(2) });
    const QString archData = QStringLiteral("/usr/lib/x86_64-linux-gnu/") + qt;
    variables.insert(QStringLiteral("QMAKESPEC"),
        { archData + QStringLiteral("/mkspecs/") + defaults.specName });
    variables.insert(QStringLiteral("QMAKE_HOST.os"), { host });
    variables.insert(QStringLiteral("QMAKE_HOST.arch"), { QStringLiteral("x86_64") });
    variables.insert(
        QStringLiteral("DIR_SEPARATOR"), { windows ? QStringLiteral("\\") : QStringLiteral("/") });
    variables.insert(QStringLiteral("DIRLIST_SEPARATOR"),
        { windows ? QStringLiteral(";") : QStringLiteral(":") });
    variables.insert(QStringLiteral("LITERAL_HASH"), { QStringLiteral("#") });
    variables.insert(QStringLiteral("LITERAL_DOLLAR"), { QStringLiteral("$") });
    variables.insert(QStringLiteral("LITERAL_WHITESPACE"), { QStringLiteral("\t") });

    const QString bins = QStringLiteral("/usr/lib/%1/bin").arg(qt);
    const QString libs = QStringLiteral("/usr/lib/x86_64-linux-gnu");
    auto& properties = defaults.properties;
    properties.insert(QStringLiteral("QT_INSTALL_PREFIX"), QStringLiteral("/usr"));
    properties.insert(QStringLiteral("QT_INSTALL_ARCHDATA"), archData);
    properties.insert(QStringLiteral("QT_INSTALL_DATA"), QStringLiteral("/usr/share/") + qt);
    properties.insert(
        QStringLiteral("QT_INSTALL_DOCS"), QStringLiteral("/usr/share/%1/doc").arg(qt));
    properties.insert(QStringLiteral("QT_INSTALL_HEADERS"),
        QStringLiteral("/usr/include/x86_64-linux-gnu/") + qt);
    properties.insert(QStringLiteral("QT_INSTALL_LIBS"), libs);
    properties.insert(QStringLiteral("QT_INSTALL_LIBEXECS"),
        major == 5 ? archData + QStringLiteral("/libexec")
                   : QStringLiteral("/usr/lib/qt6/libexec"));
    properties.insert(QStringLiteral("QT_INSTALL_BINS"), bins);
    properties.insert(QStringLiteral("QT_INSTALL_TESTS"), QStringLiteral("/usr/tests"));
    properties.insert(QStringLiteral("QT_INSTALL_PLUGINS"), archData + QStringLiteral("/plugins"));
    if (major == 5)
        properties.insert(
            QStringLiteral("QT_INSTALL_IMPORTS"), archData + QStringLiteral("/imports"));
    properties.insert(QStringLiteral("QT_INSTALL_QML"), archData + QStringLiteral("/qml"));
    properties.insert(QStringLiteral("QT_INSTALL_TRANSLATIONS"),
        QStringLiteral("/usr/share/%1/translations").arg(qt));
    if (major == 5)
        properties.insert(QStringLiteral("QT_INSTALL_CONFIGURATION"), QStringLiteral("/etc/xdg"));
    properties.insert(
        QStringLiteral("QT_INSTALL_EXAMPLES"), archData + QStringLiteral("/examples"));
    properties.insert(QStringLiteral("QT_INSTALL_DEMOS"), archData + QStringLiteral("/examples"));
    properties.insert(QStringLiteral("QT_HOST_PREFIX"), QStringLiteral("/usr"));
    properties.insert(QStringLiteral("QT_HOST_DATA"), archData);
    properties.insert(QStringLiteral("QT_HOST_BINS"), bins);
    if (major == 6)
        properties.insert(
            QStringLiteral("QT_HOST_LIBEXECS"), QStringLiteral("/usr/lib/qt6/libexec"));
    properties.insert(QStringLiteral("QT_HOST_LIBS"), libs);
    properties.insert(QStringLiteral("QMAKE_SPEC"), defaults.specName);
    properties.insert(QStringLiteral("QMAKE_XSPEC"), defaults.specName);
    properties.insert(QStringLiteral("QMAKE_VERSION"), QStringLiteral("3.1"));
    properties.insert(QStringLiteral("QT_VERSION"), version);

    for (const QString& module : Words(major == 5 ? modules5 : modules6)) {
        defaults.modules.insert(module);
        defaults.modules.insert(module + QStringLiteral("_private"));
    }
    return defaults;
}

} // namespace Orvanta::Tessary::Tool::Qmake::Detail
