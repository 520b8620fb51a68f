// The task "check" of VESKAR scripts: VESKAR --check -W on a script (the open one unless
// the task names another), its diagnostics listed under Problems by the problem matcher
// $veskar. A tasks.json entry { "type": "veskar" } or { "type": "veskar", "file": "..." }
// runs the same task.
'use strict';

const vscode = require('vscode');

const taskType = 'veskar';

function program() {
  return vscode.workspace.getConfiguration('veskar').get('program') || 'VESKAR';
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

function activate(context) {
  const provider = {
    provideTasks: () => [checkTask({ type: taskType }, vscode.TaskScope.Workspace)],
    resolveTask: (task) =>
      task.definition.type === taskType
        ? checkTask(task.definition, task.scope || vscode.TaskScope.Workspace)
        : undefined,
  };
  context.subscriptions.push(vscode.tasks.registerTaskProvider(taskType, provider));
}

function deactivate() {}

module.exports = { activate, deactivate };
