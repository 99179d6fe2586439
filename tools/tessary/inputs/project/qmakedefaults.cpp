/*
 * Builds the state that a qmake evaluation starts from, for one platform and Qt major version. The
 * word lists are plain strings, one set for Qt 5 and one for Qt 6; DefaultsFor() picks a set,
 * splits it with Words() and adds what depends on the platform. The Evaluator takes the result
 * once, when it is made, and Run() copies the variables into the global scope before a file is
 * run. No file or environment variable is read here, so one build of the tool gives the same
 * answer for the same profile.
 */
#include "inputs/project/qmakeevaluator.h"

#include <QtGlobal>

namespace Orvanta::Tessary::Tool::Qmake::Detail {

namespace {

// Splits a list at spaces, keeping order and repeated words. The long lists are written as
// adjacent literals that the compiler joins with nothing between, so each piece but the last has
// to end in a space: "shared" followed by "release" would become the one word sharedrelease. Empty
// parts are skipped, so a doubled space does no harm.
QStringList Words(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// What Debian's qmake has in CONFIG when a .pro file begins, the platform's own words aside.
const char* const config5 = "lex yacc debug exceptions depend_includepath testcase_targets "
                            "import_plugins import_qpa_plugin file_copies qmake_use qt warn_on "
                            "release link_prl incremental shared shared release";
// Order and repeats matter, since Finish() keeps whichever of debug and release comes last. Here
// debug stands before release, so release stays when a project adds neither. In config5 release
// stands twice, and Finish() removes both if a project appends debug.
const char* const config6 = "lex yacc debug exceptions depend_includepath testcase_targets "
                            "import_plugins import_qpa_plugin file_copies qmake_use qt warn_on "
                            "release link_prl incremental shared plugin_manifest";

// The features that Debian's Qt builds enable, as QT_CONFIG lists them, and those that only
// their modules list: what qtConfig() finds.
const char* const config5Features
    = "shared release c++11 c++14 c++17 c++1z concurrent dbus reduce_exports reduce_relocations "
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
      "udpsocket ftp getifaddrs gssapi http ipv6ifname localserver networkdiskcache networkproxy "
      "socks5 ssl printer cups cupsjobwidget printdialog printpreviewwidget printpreviewdialog "
      "groupbox buttongroup menu lineedit spinbox slider scrollbar scrollarea itemviews tableview "
      "toolbutton calendarwidget colordialog listview columnview combobox completer contextmenu "
      "datawidgetmapper datetimeedit dial filesystemmodel dirmodel resizehandler mainwindow "
      "dockwidget textedit errormessage splitter stackedwidget treeview filedialog fontcombobox "
      "fontdialog fscompleter graphicsview graphicseffect inputdialog keysequenceedit lcdnumber "
      "listwidget mdiarea menubar messagebox progressbar progressdialog rubberband sizegrip "
      "splashscreen statusbar statustip style-stylesheet syntaxhighlighter tabbar tablewidget "
      "tabwidget textbrowser toolbar toolbox tooltip treewidget undocommand undostack undogroup "
      "undoview wizard dom";
// Kept apart from config5Features because DefaultsFor() puts that list alone into QT_CONFIG, while
// the features it returns are both lists joined. A word moved from here to the other list would
// start to show up in $$QT_CONFIG.
const char* const module5Features
    = "QT.accessibility_support_private.enabled_features = QT.bootstrap_private.enabled_features "
      "QT.concurrent.enabled_features QT.concurrent_private.enabled_features easingcurve "
      "binaryjson cborstreamreader cborstreamwriter commandlineparser cxx11_future "
      "islamiccivilcalendar jalalicalendar processenvironment qeventtransition std-atomic64 "
      "timezone topleveldomain clock-gettime datetimeparser futimens getauxval getentropy glibc "
      "posix-libiconv hijricalendar icu linkat system-pcre2 poll_ppoll renameat2 sha3-fast statx "
      "system-doubleconversion QT.dbus.enabled_features QT.dbus_private.enabled_features "
      "QT.devicediscovery_support_private.enabled_features "
      "QT.edid_support_private.enabled_features QT.egl_support_private.enabled_features "
      "QT.eglfs_kms_support_private.enabled_features "
      "QT.eglfsdeviceintegration_private.enabled_features "
      "QT.eventdispatcher_support_private.enabled_features QT.fb_support_private.enabled_features "
      "QT.fontdatabase_support_private.enabled_features thread c99 c11 future pkg-config "
      "signaling_nan QT.glx_support_private.enabled_features system-textmarkdownreader "
      "textmarkdownreader textmarkdownwriter vulkan xkbcommon xkbcommon-x11 xcb drm_atomic "
      "egl_x11 eglfs eglfs_egldevice eglfs_gbm xlib xcb-xlib eglfs_x11 evdev system-freetype gif "
      "imageio-text-loading jpeg libinput libinput-axis-api linuxfb mtdev multiprocess png "
      "raster-64bit system-harfbuzz system-jpeg system-png system-xcb-xinput tuiotouch vkgen vnc "
      "xcb-egl-plugin xcb-glx-plugin xcb-glx xcb-native-painting xcb-sm xrender "
      "QT.input_support_private.enabled_features QT.kms_support_private.enabled_features "
      "QT.linuxaccessibility_support_private.enabled_features dnslookup dtls opensslv11 ocsp "
      "linux-netlink system-proxies QT.opengl_private.enabled_features "
      "QT.openglextensions.enabled_features QT.openglextensions_private.enabled_features "
      "QT.platformcompositor_support_private.enabled_features qml-debug qml-network "
      "QT.qmlmodels.enabled_features QT.qmltest.enabled_features "
      "QT.qmlworkerscript.enabled_features quick-draganddrop QT.quickwidgets.enabled_features "
      "QT.service_support_private.enabled_features sqlmodel QT.sql_private.enabled_features "
      "itemmodeltester valgrind QT.testlib_private.enabled_features "
      "QT.theme_support_private.enabled_features QT.vulkan_support_private.enabled_features "
      "abstractbutton abstractslider label pushbutton checkbox dialog dialogbuttonbox "
      "commandlinkbutton formlayout radiobutton scroller widgettextcontrol effects gtk3 "
      "style-fusion style-windows QT.xcb_qpa_lib_private.enabled_features "
      "QT.xkbcommon_support_private.enabled_features QT.xml_private.enabled_features";
// Used twice by DefaultsFor(): as the value of QT_CONFIG and as the first part of the features. A
// word moved from here to module6Features would still be among the features but would vanish from
// $$QT_CONFIG.
const char* const config6Features
    = "shared c++11 c++14 c++17 c++1z reduce_exports reduce_relocations release clock-monotonic "
      "doubleconversion cxx11_future cxx17_filesystem eventfd glib inotify std-atomic64 mimetype "
      "regularexpression sharedmemory shortcut systemsemaphore xmlstream xmlstreamreader "
      "xmlstreamwriter textdate datestring process processenvironment temporaryfile library "
      "settings filesystemwatcher filesystemiterator itemmodel proxymodel sortfilterproxymodel "
      "identityproxymodel transposeproxymodel concatenatetablesproxymodel stringlistmodel "
      "translation easingcurve animation gestures jalalicalendar islamiccivilcalendar timezone "
      "commandlineparser cborstreamreader cborstreamwriter threadsafe-cloexec pkg-config c99 c11 "
      "signaling_nan zstd thread future concurrent dbus textcodec codecs big_codecs "
      "accessibility-atspi-bridge freetype fontconfig harfbuzz opengl vulkan egl ico "
      "sessionmanager xcb xcb-glx-plugin texthtmlparser textmarkdownreader "
      "system-textmarkdownreader textmarkdownwriter textodfwriter cssparser draganddrop action "
      "cursor clipboard wheelevent tabletevent im highdpiscaling validator standarditemmodel "
      "filesystemmodel imageformatplugin movie imageformat_bmp imageformat_ppm imageformat_xbm "
      "imageformat_xpm imageformat_png imageformat_jpeg image_heuristic_mask image_text picture "
      "colornames pdf desktopservices systemtrayicon accessibility whatsthis undocommand "
      "undostack undogroup gbm kms getifaddrs ipv6ifname ssl dtls ocsp opensslv11 sctp http "
      "udpsocket networkproxy socks5 networkinterface networkdiskcache brotli localserver "
      "dnslookup gssapi topleveldomain openssl cups cupsjobwidget printer printpreviewwidget "
      "printdialog printpreviewdialog qml-network qml-debug quick-draganddrop sqlmodel "
      "itemmodeltester valgrind style-stylesheet itemviews treewidget listwidget tablewidget "
      "abstractbutton commandlinkbutton datetimeedit stackedwidget textbrowser splashscreen "
      "splitter label formlayout lcdnumber menu lineedit radiobutton spinbox tabbar tabwidget "
      "combobox fontcombobox checkbox pushbutton toolbutton toolbar toolbox groupbox buttongroup "
      "mainwindow dockwidget mdiarea resizehandler statusbar menubar contextmenu progressbar "
      "abstractslider slider scrollbar dial scrollarea scroller graphicsview graphicseffect "
      "textedit syntaxhighlighter rubberband tooltip statustip sizegrip calendarwidget "
      "keysequenceedit dialog dialogbuttonbox messagebox colordialog filedialog fontdialog "
      "progressdialog inputdialog errormessage wizard listview tableview treeview "
      "datawidgetmapper columnview completer fscompleter undoview dom";
// Joined to config6Features for the features alone. Names of whole modules such as gui, network
// and widgets stand here as words of their own, which neither Qt 5 list has, so looking up such a
// name in the features can give different answers for the two majors.
const char* const module6Features
    = "QT.concurrent.enabled_features = QT.concurrent_private.enabled_features clock-gettime "
      "system-doubleconversion dladdr futimens getauxval getentropy glibc icu system-libb2 linkat "
      "system-pcre2 poll_ppoll renameat2 statx backtrace sha3-fast hijricalendar datetimeparser "
      "forkfd_pidfd pcre2 sse2 sse3 ssse3 sse4_1 sse4_2 avx f16c avx2 avx512f avx512er avx512cd "
      "avx512pf avx512dq avx512bw avx512vl avx512ifma avx512vbmi avx512vbmi2 aesni vaes rdrnd "
      "rdseed shani posix_fallocate alloca_h alloca system-zlib dbus-linked gui network "
      "printsupport sql testlib widgets xml libudev dlopen largefile precompile_header "
      "enable_new_dtags QT.dbus.enabled_features QT.dbus_private.enabled_features "
      "QT.devicediscovery_support_private.enabled_features "
      "QT.eglfs_kms_gbm_support_private.enabled_features "
      "QT.eglfs_kms_support_private.enabled_features "
      "QT.eglfsdeviceintegration_private.enabled_features QT.fb_support_private.enabled_features "
      "evdev system-freetype system-harfbuzz drm_atomic libinput libinput-axis-api "
      "libinput-hires-wheel-support linuxfb vnc mtdev vkgen vkkhrdisplay egl_x11 eglfs "
      "eglfs_egldevice eglfs_gbm eglfs_x11 gif jpeg system-jpeg png system-png "
      "imageio-text-loading tslib tuiotouch xcb-glx xcb-egl-plugin xcb-xlib xcb-sm xkbcommon "
      "xkbcommon-x11 xlib multiprocess raster-64bit raster-fp "
      "QT.input_support_private.enabled_features QT.kms_support_private.enabled_features "
      "QT.labsanimation.enabled_features QT.labsfolderlistmodel.enabled_features "
      "QT.labsqmlmodels.enabled_features QT.labssettings.enabled_features "
      "QT.labssharedimage.enabled_features QT.labswavefrontmesh.enabled_features libproxy "
      "linux-netlink system-proxies publicsuffix-qt publicsuffix-system "
      "QT.opengl.enabled_features QT.opengl_private.enabled_features "
      "QT.openglwidgets.enabled_features QT.openglwidgets_private.enabled_features "
      "QT.qmlcore.enabled_features QT.qmlintegration.enabled_features "
      "QT.qmllocalstorage.enabled_features QT.qmlmodels.enabled_features "
      "QT.qmltest.enabled_features QT.qmlworkerscript.enabled_features "
      "QT.qmlxmllistmodel.enabled_features QT.quickcontrols2.enabled_features "
      "QT.quickcontrols2impl.enabled_features QT.quickdialogs2.enabled_features "
      "QT.quickdialogs2quickimpl.enabled_features QT.quickdialogs2utils.enabled_features "
      "QT.quicklayouts.enabled_features QT.quicktemplates2.enabled_features "
      "QT.quickwidgets.enabled_features QT.sql_private.enabled_features "
      "QT.testlib_private.enabled_features gtk3 style-fusion style-windows effects "
      "widgettextcontrol QT.xcb_qpa_lib_private.enabled_features QT.xml_private.enabled_features";

// The modules of qtbase and qtdeclarative, which a Qt Quick application is built with.
const char* const modules5 = "core gui widgets network sql xml testlib concurrent dbus "
                             "printsupport qml qmlmodels qmlworkerscript qmltest quick "
                             "quickwidgets";
// Public names alone are listed, since DefaultsFor() adds the _private form of each. opengl,
// openglwidgets and core5compat are in this list but not in modules5.
const char* const modules6 = "core gui widgets network sql xml testlib concurrent dbus opengl "
                             "openglwidgets printsupport core5compat qml qmlmodels "
                             "qmlworkerscript qmlcore qmllocalstorage qmlxmllistmodel quick "
                             "quickwidgets quickparticles quickshapes quicktest quickcontrols2 "
                             "quicktemplates2 quickdialogs2 quicklayouts labsanimation "
                             "labsfolderlistmodel labsqmlmodels labssettings labssharedimage "
                             "labswavefrontmesh";

} // namespace

// Fills a Defaults from the profile. The order matters in places: the version is settled before
// the QT_VERSION variables and property use it, and the switch sets specName before QMAKESPEC and
// the spec properties copy it.
Defaults DefaultsFor(const BuildProfile& profile)
{
    Defaults defaults;
    // Anything but 5 is treated as 6, so a profile with another number still gets lists, version
    // and paths that belong together.
    const int major = profile.qtMajor == 5 ? 5 : 6;
    const QString qt = QStringLiteral("qt%1").arg(major);
    QString version = major == 5 ? QStringLiteral("5.15.8") : QStringLiteral("6.4.2");
    // QT_VERSION holds major, minor and patch in one byte each, so 6.4.2 is 0x060402 and the shift
    // leaves 6. When the majors match, the version that the tool was built with replaces the fixed
    // one; a tool built with Qt 6 still answers 5.15.8 for a Qt 5 profile.
    if ((QT_VERSION >> 16) == major)
        version = QStringLiteral(QT_VERSION_STR);
    // These words go into both CONFIG and QMAKE_PLATFORM. A scope such as unix holds when CONFIG
    // has the word, so they decide which platform branches of a project are followed.
    QStringList platform;
    // The system that builds, not the one built for. Linux and Android keep this value; the other
    // three cases replace it.
    QString host = QStringLiteral("Linux");
    // There is no default case, so a platform without a case of its own would leave specName and
    // the platform words empty.
    switch (profile.platform) {
    case Platform::Linux:
        defaults.specName = QStringLiteral("linux-g++");
        platform = Words("linux unix posix");
        break;
    case Platform::Android:
        // Android carries linux, unix and posix too, so a project's linux scope also holds for it;
        // the word android is what tells the two apart.
        defaults.specName = QStringLiteral("android-clang");
        platform = Words("android linux unix posix");
        break;
    case Platform::MacOS:
        defaults.specName = QStringLiteral("macx-clang");
        platform = Words("macos osx macx mac darwin unix posix");
        host = QStringLiteral("Darwin");
        break;
    case Platform::IOS:
        // iOS shares mac, darwin, unix and posix with macOS, but not macos, osx or macx. A mac
        // scope thus holds for both, a macx scope for macOS and not iOS, and an ios scope the
        // other way round.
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
    // The compiler word has to agree with specName: msvc with win32-msvc, gcc with linux-g++ and
    // clang with the other three. It is chosen apart from the switch, so changing a spec there may
    // need a change here.
    const QString compiler = windows          ? QStringLiteral("msvc")
        : profile.platform == Platform::Linux ? QStringLiteral("gcc")
                                              : QStringLiteral("clang");
    auto& variables = defaults.variables;
    // General words come first, then the platform's, then the compiler. For Qt 6 on Linux the list
    // ends in "plugin_manifest linux unix posix gcc". None of the added words is debug or release,
    // so the order that Finish() relies on is kept.
    variables.insert(QStringLiteral("CONFIG"),
        Words(major == 5 ? config5 : config6) + platform + QStringList { compiler });
    variables.insert(QStringLiteral("QMAKE_PLATFORM"), platform);
    variables.insert(QStringLiteral("QT"), Words("core gui"));
    // A project that sets no TEMPLATE is thus an application, and IsTest() can accept it by its
    // CONFIG or QT.
    variables.insert(QStringLiteral("TEMPLATE"), { QStringLiteral("app") });
    const QStringList config = Words(major == 5 ? config5Features : config6Features);
    variables.insert(QStringLiteral("QT_CONFIG"), config);
    // Wider than QT_CONFIG: for Qt 5 the word vulkan is in the module list alone, so it is among
    // the features but not in $$QT_CONFIG.
    defaults.features = config + Words(major == 5 ? module5Features : module6Features);
    // 6.4.2 gives 6, 4 and 2. A part that is not there becomes an empty string, since value() does
    // not fail on an index past the end.
    const QStringList parts = version.split(QLatin1Char('.'));
    variables.insert(QStringLiteral("QT_VERSION"), { version });
    variables.insert(QStringLiteral("QT_MAJOR_VERSION"), { parts.value(0) });
    variables.insert(QStringLiteral("QT_MINOR_VERSION"), { parts.value(1) });
    variables.insert(QStringLiteral("QT_PATCH_VERSION"), { parts.value(2) });
    // Depends on the Qt major and not on the platform, so an Android profile with Qt 6 gets the
    // QMAKESPEC /usr/lib/x86_64-linux-gnu/qt6/mkspecs/android-clang. The paths are plain text;
    // nothing here checks that they exist.
    const QString archData = QStringLiteral("/usr/lib/x86_64-linux-gnu/") + qt;
    variables.insert(QStringLiteral("QMAKESPEC"),
        { archData + QStringLiteral("/mkspecs/") + defaults.specName });
    variables.insert(QStringLiteral("QMAKE_HOST.os"), { host });
    variables.insert(QStringLiteral("QMAKE_HOST.arch"), { QStringLiteral("x86_64") });
    variables.insert(
        QStringLiteral("DIR_SEPARATOR"), { windows ? QStringLiteral("\\") : QStringLiteral("/") });
    variables.insert(QStringLiteral("DIRLIST_SEPARATOR"),
        { windows ? QStringLiteral(";") : QStringLiteral(":") });
    // In a project file # starts a comment, $ starts an expansion and white space separates
    // values, so a project uses these variables to get the characters themselves. Run() makes each
    // text one value without splitting it, so the tab stays whole.
    variables.insert(QStringLiteral("LITERAL_HASH"), { QStringLiteral("#") });
    variables.insert(QStringLiteral("LITERAL_DOLLAR"), { QStringLiteral("$") });
    variables.insert(QStringLiteral("LITERAL_WHITESPACE"), { QStringLiteral("\t") });

    // The tools are in /usr/lib/qt5/bin or /usr/lib/qt6/bin, outside the x86_64-linux-gnu folder,
    // so this path is not built from archData.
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
    // For Qt 5 this lies inside archData, for Qt 6 next to bin in /usr/lib/qt6. QT_HOST_LIBEXECS
    // below repeats the Qt 6 path and has to change with it.
    properties.insert(QStringLiteral("QT_INSTALL_LIBEXECS"),
        major == 5 ? archData + QStringLiteral("/libexec")
                   : QStringLiteral("/usr/lib/qt6/libexec"));
    properties.insert(QStringLiteral("QT_INSTALL_BINS"), bins);
    properties.insert(QStringLiteral("QT_INSTALL_TESTS"), QStringLiteral("/usr/tests"));
    properties.insert(QStringLiteral("QT_INSTALL_PLUGINS"), archData + QStringLiteral("/plugins"));
    // Set for Qt 5 alone, like QT_INSTALL_CONFIGURATION below, while QT_HOST_LIBEXECS is set for
    // Qt 6 alone. For the other major the name is absent from the properties, not present with an
    // empty value.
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
    // The host properties repeat the install values, as if the build tools and the target's
    // libraries came from one installation, even when the profile is for another platform.
    properties.insert(QStringLiteral("QT_HOST_DATA"), archData);
    properties.insert(QStringLiteral("QT_HOST_BINS"), bins);
    if (major == 6)
        properties.insert(
            QStringLiteral("QT_HOST_LIBEXECS"), QStringLiteral("/usr/lib/qt6/libexec"));
    properties.insert(QStringLiteral("QT_HOST_LIBS"), libs);
    // Both properties name the spec of the profile's platform, so comparing them does not tell a
    // project that it is cross-built.
    properties.insert(QStringLiteral("QMAKE_SPEC"), defaults.specName);
    properties.insert(QStringLiteral("QMAKE_XSPEC"), defaults.specName);
    properties.insert(QStringLiteral("QMAKE_VERSION"), QStringLiteral("3.1"));
    // The same string as the variable of that name, so $$QT_VERSION and $$[QT_VERSION] agree.
    properties.insert(QStringLiteral("QT_VERSION"), version);

    for (const QString& module : Words(major == 5 ? modules5 : modules6)) {
        defaults.modules.insert(module);
        // quick gives both quick and quick_private, so a module added to a list above brings its
        // private form with it.
        defaults.modules.insert(module + QStringLiteral("_private"));
    }
    return defaults;
}

} // namespace Orvanta::Tessary::Tool::Qmake::Detail
