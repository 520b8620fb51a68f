// VESKAR scripts in VS Code. When the language server veskar-lsp is found (the setting
// veskar.server: a name looked up on the PATH, or a path), a language client runs it over
// standard input and output for every veskar document: diagnostics as the designer types,
// hover, completion, quick fixes and an outline. Without it the task below still lists
// VESKAR's diagnostics, and one line in the output channel "VESKAR" says why there is no
// server.
//
// The task "check" of VESKAR scripts, in both cases: VESKAR --check -W on a script (the
// open one unless the task names another), its diagnostics listed under Problems by the
// problem matcher $veskar. A tasks.json entry { "type": "veskar" } or
// { "type": "veskar", "file": "..." } runs the same task.
'use strict';

const fs = require('fs');
const path = require('path');
const vscode = require('vscode');

const taskType = 'veskar';

function setting(name, fallback) {
  return vscode.workspace.getConfiguration('veskar').get(name) || fallback;
}

function program() {
  return setting('program', 'VESKAR');
}

// The task system resolves ${file} and the other variables when the task runs.
function checkTask(definition, scope) {
  const file = definition.file || '${file}';
  const execution = new vscode.ProcessExecution(program(), ['--check', '-W', file]);
  const name = definition.file ? 'check ' + definition.file : 'check the open script';
  const task = new vscode.Task(definition, scope, name, 'VESKAR', execution, '$veskar');
  task.group = vscode.TaskGroup.Build;
  return task;
}

function registerTask(context) {
  const provider = {
    provideTasks: () => [checkTask({ type: taskType }, vscode.TaskScope.Workspace)],
    resolveTask: (task) =>
      task.definition.type === taskType
        ? checkTask(task.definition, task.scope || vscode.TaskScope.Workspace)
        : undefined,
  };
  context.subscriptions.push(vscode.tasks.registerTaskProvider(taskType, provider));
}

function isProgram(file, windows) {
  try {
    if (!fs.statSync(file).isFile()) return false;
    // Windows has no execute bit: a file with one of PATHEXT's endings is a program.
    if (!windows) fs.accessSync(file, fs.constants.X_OK);
    return true;
  } catch (error) {
    return false;
  }
}

// The program as a shell would find it: a name with no folder in each folder of the PATH,
// a path as it is; on Windows a name without an ending with each ending of PATHEXT.
// Undefined when there is no such program.
function findProgram(name, env, platform) {
  const windows = platform === 'win32';
  const paths = windows ? path.win32 : path.posix;
  const endings =
    windows && paths.extname(name) === ''
      ? (env.PATHEXT || '.COM;.EXE;.BAT;.CMD').split(';').filter((e) => e !== '')
      : [''];
  const candidates = (base) => endings.map((ending) => base + ending);
  if (name.includes('/') || (windows && name.includes('\\')))
    return candidates(name).find((file) => isProgram(file, windows));
  for (const folder of (env.PATH || '').split(paths.delimiter)) {
    if (folder === '') continue;
    const found = candidates(paths.join(folder, name)).find((file) => isProgram(file, windows));
    if (found !== undefined) return found;
  }
  return undefined;
}

let client;

function startClient(server) {
  // Loaded only here, so that the task works where the client module is not installed.
  const { LanguageClient, TransportKind } = require('vscode-languageclient/node');
  const serverOptions = { command: server, transport: TransportKind.stdio };
  const clientOptions = {
    documentSelector: [{ language: 'veskar' }],
    initializationOptions: {
      warnings: setting('warnings', []),
      formatting: setting('formatting', false),
    },
    // Sends the veskar settings again when they change, warnings among them.
    synchronize: { configurationSection: 'veskar' },
  };
  client = new LanguageClient('veskar', 'VESKAR language server', serverOptions, clientOptions);
  // The client shows its own errors (a server that does not start or that stops).
  client.start().catch(() => {});
}

function activate(context) {
  registerTask(context);
  const name = setting('server', 'veskar-lsp');
  const server = findProgram(name, process.env, process.platform);
  if (server === undefined) {
    const channel = vscode.window.createOutputChannel('VESKAR');
    context.subscriptions.push(channel);
    channel.appendLine(
      `No language server: no program "${name}" was found, on the PATH or at that path ` +
        '(the setting veskar.server names it). The task "check the open script" still ' +
        "lists VESKAR's diagnostics under Problems."
    );
    return;
  }
  startClient(server);
}

function deactivate() {
  if (client === undefined) return undefined;
  const stopping = client.stop();
  client = undefined;
  return stopping;
}

module.exports = { activate, deactivate };
