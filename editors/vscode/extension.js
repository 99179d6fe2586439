"use strict";

const vscode = require("vscode");
const { LanguageClient } = require("vscode-languageclient/node");

let client;

function activate(context) {
  const command = vscode.workspace.getConfiguration("tessary").get("path", "tessary");
  const serverOptions = { command, args: ["lsp"] };
  const clientOptions = {
    documentSelector: ["qml", "javascript", "html", "css", "cpp", "xml"].map((language) => ({
      scheme: "file",
      language,
    })),
    // The server reads the project again when a build file, a .qrc or tessary.json changes on
    // disk, and only hears of it through these events.
    synchronize: {
      fileEvents: vscode.workspace.createFileSystemWatcher(
        "**/{CMakeLists.txt,*.cmake,*.pro,*.pri,*.qrc,tessary.json}"
      ),
    },
  };
  client = new LanguageClient("tessary", "Tessary", serverOptions, clientOptions);
  context.subscriptions.push(client);
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
