/*
 * Checks the tool's language server with a real editor: a headless Neovim runs a Lua script that
 * starts "lsp" as its client, opens a QML file, waits for diagnostics and asks for completions.
 * The test writes a small project and the script, passes paths and the cursor's position to the
 * script in environment variables, and waits for Neovim to quit. The script leaves one line for
 * each thing it saw in a result file, marked "diagnostic", "completion" or "error", and the test
 * reads its verdict from there.
 */
#include "toolrun.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Neovim 0.7's own client, as a user's configuration starts it. Whatever goes wrong is written
// to the result file and Neovim quits, so that a failure is a message and never a hang.
const QByteArray script = R"lua(
local env = vim.env
local said = {}
local ok, problem = pcall(function()
  local client = vim.lsp.start_client({
    cmd = { env.NVIM_TESSARY_TOOL, "lsp" },
    root_dir = env.NVIM_TESSARY_ROOT,
  })
  assert(client, "the client did not start")
  vim.cmd("edit " .. vim.fn.fnameescape(env.NVIM_TESSARY_ROOT .. "/qml/main.qml"))
  local bufnr = vim.api.nvim_get_current_buf()
  vim.bo[bufnr].filetype = "qml"
  assert(vim.lsp.buf_attach_client(bufnr, client), "the buffer was not attached")
  assert(vim.wait(60000, function() return #vim.diagnostic.get(bufnr) > 0 end),
    "no diagnostics came")
  for _, diagnostic in ipairs(vim.diagnostic.get(bufnr)) do
    table.insert(said, ("diagnostic %d:%d %s"):format(diagnostic.lnum, diagnostic.col,
      diagnostic.message))
  end
  local params = {
    textDocument = { uri = vim.uri_from_bufnr(bufnr) },
    position = { line = tonumber(env.NVIM_TESSARY_LINE),
      character = tonumber(env.NVIM_TESSARY_CHARACTER) },
  }
  local replies = vim.lsp.buf_request_sync(bufnr, "textDocument/completion", params, 60000)
  assert(replies, "no reply to the completion request")
  for _, reply in pairs(replies) do
    assert(not reply.err, vim.inspect(reply.err))
    local items = reply.result and (reply.result.items or reply.result) or {}
    for _, item in ipairs(items) do
      table.insert(said, "completion " .. item.label)
    end
  end
end)
if not ok then
  table.insert(said, "error " .. tostring(problem))
end
vim.fn.writefile(said, env.NVIM_TESSARY_RESULT)
vim.cmd("qa!")
)lua";

} // namespace

// The script runs its steps inside pcall, so a failed assert becomes an "error" line and the
// writing of the file and the quitting after it still happen.
class TestNeovimClient : public QObject {
    Q_OBJECT

private slots:
    void diagnosesAndCompletesInAnOpenBuffer()
    {
        const QString nvim = QStandardPaths::findExecutable(QStringLiteral("nvim"));
        // Without Neovim the test is skipped, not failed.
        if (nvim.isEmpty())
            QSKIP("Neovim is not installed: apt-get install neovim");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The project has a folder of its own, so the script, the result file and Neovim's home
        // lie beside it and not among its files.
        const QString root = dir.filePath(QStringLiteral("app"));
        QVERIFY(WriteFile(root + QStringLiteral("/CMakeLists.txt"),
            "cmake_minimum_required(VERSION 3.16)\nproject(app LANGUAGES CXX)\n"
            "find_package(Qt6 REQUIRED COMPONENTS Quick)\n"
            "qt_add_executable(app main.cpp app.qrc)\n"));
        // The bundle lists logo.png but not gone.png. That makes one of the two references in
        // main.qml good and the other missing.
        QVERIFY(WriteFile(root + QStringLiteral("/app.qrc"),
            "<RCC>\n  <qresource prefix=\"/\">\n    <file>qml/main.qml</file>\n"
            "    <file>img/logo.png</file>\n  </qresource>\n</RCC>\n"));
        QVERIFY(WriteFile(root + QStringLiteral("/main.cpp"),
            "#include <QQmlApplicationEngine>\nint main() { QQmlApplicationEngine engine; "
            "engine.load(QUrl(\"qrc:/qml/main.qml\")); }\n"));
        QVERIFY(WriteFile(root + QStringLiteral("/img/logo.png"), "PNG"));
        QVERIFY(WriteFile(root + QStringLiteral("/qml/main.qml"),
            "import QtQuick\nItem {\n    Image { source: \"qrc:/img/gone.png\" }\n"
            "    Image { source: \"qrc:/img/logo.png\" }\n}\n"));
        const QString scriptPath = dir.filePath(QStringLiteral("client.lua"));
        QVERIFY(WriteFile(scriptPath, script));

        // A copy of the test's own environment, so that Neovim still finds what it needs, with
        // only the variables below replaced or added.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Neovim's log, state and swap files stay in the temporary folder.
        for (const QString& variable :
            { QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("XDG_DATA_HOME"),
                QStringLiteral("XDG_STATE_HOME"), QStringLiteral("XDG_CACHE_HOME") })
            environment.insert(variable, dir.filePath(QStringLiteral("home/") + variable));
        const QString resultPath = dir.filePath(QStringLiteral("result.txt"));
        environment.insert(QStringLiteral("NVIM_TESSARY_TOOL"), QStringLiteral(TESSARY_TOOL));
        // The script reads these from vim.env, so its text stays constant and no path has to be
        // quoted for Lua.
        environment.insert(QStringLiteral("NVIM_TESSARY_ROOT"), root);
        environment.insert(QStringLiteral("NVIM_TESSARY_RESULT"), resultPath);
        // Just after "qrc:/img/" in the second, good, reference; the first starts inside its quote
        // at 2:21.
        environment.insert(QStringLiteral("NVIM_TESSARY_LINE"), QStringLiteral("3"));
        // The URL starts at column 21 as in the line above it, and "qrc:/img/" is 9 characters
        // long, which gives 30. The script turns both strings into numbers.
        environment.insert(QStringLiteral("NVIM_TESSARY_CHARACTER"), QStringLiteral("30"));

        QProcess editor;
        editor.setProcessEnvironment(environment);
        editor.setWorkingDirectory(root);
        // "--clean" keeps the user's own configuration and plugins out, "-n" does without a swap
        // file, and "-c" runs the script once Neovim has started.
        editor.start(nvim,
            { QStringLiteral("--headless"), QStringLiteral("--clean"), QStringLiteral("-n"),
                QStringLiteral("-c"), QStringLiteral("luafile ") + scriptPath });
        // The script waits at most 60 seconds for diagnostics and 60 for the completion reply, so
        // this limit of 300 is reached only if Neovim itself is stuck.
        QVERIFY2(editor.waitForFinished(300000), "Neovim did not quit");
        QCOMPARE(editor.exitStatus(), QProcess::NormalExit);

        QFile result(resultPath);
        // The script writes the file even when a step fails. If there is none, the script did not
        // get that far, and Neovim's stderr is the only clue.
        QVERIFY2(result.open(QIODevice::ReadOnly),
            qPrintable(QStringLiteral("Neovim wrote no result; it said: ")
                + QString::fromUtf8(editor.readAllStandardError())));
        const QStringList said = OutputLines(QString::fromUtf8(result.readAll()));
        // Looked at first, because an error ends the script's steps early and leaves the lines
        // checked below incomplete.
        QCOMPARE(said.filter(QStringLiteral("error ")), QStringList());
        // The list must hold this one entry and no other, which also shows that the good reference
        // to logo.png is not reported.
        QCOMPARE(said.filter(QStringLiteral("diagnostic ")),
            QStringList { QStringLiteral("diagnostic 2:21 missing 'qrc:/img/gone.png' (url)") });
        // Other completions may be offered beside it. On failure every line of the script is
        // printed.
        QVERIFY2(said.contains(QStringLiteral("completion logo.png")),
            qPrintable(said.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestNeovimClient)
#include "tst_neovim.moc"
