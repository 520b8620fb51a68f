// The VS Code support, tested with the tokeniser VS Code itself uses (vscode-textmate
// on vscode-oniguruma): the scopes of the lines in cases.json and of both examples; the
// problem matcher on what VESKAR reports for broken.vsk; the task of extension.js.
//
//   node grammar_test.js SOURCE_DIR NODE_MODULES_DIR VESKAR
'use strict';

const assert = require('node:assert');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const Module = require('node:module');
const path = require('node:path');

const [sourceDir, modulesDir, veskar] = process.argv.slice(2);
const vsctm = require(path.join(modulesDir, 'vscode-textmate'));
const oniguruma = require(path.join(modulesDir, 'vscode-oniguruma'));

const extensionDir = path.join(sourceDir, 'editors', 'vscode');
const testDir = path.join(sourceDir, 'tests', 'editors');
const table = JSON.parse(fs.readFileSync(path.join(testDir, 'cases.json'), 'utf8'));

let passed = 0;
const failures = [];
function check(what, body) {
  try {
    body();
    ++passed;
  } catch (error) {
    failures.push(what + ': ' + error.message);
  }
}

async function loadGrammar() {
  const wasm = fs.readFileSync(path.join(modulesDir, 'vscode-oniguruma', 'release', 'onig.wasm'));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.length));
  const grammarPath = path.join(extensionDir, 'syntaxes', 'veskar.tmLanguage.json');
  const registry = new vsctm.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (sources) => new oniguruma.OnigScanner(sources),
      createOnigString: (text) => new oniguruma.OnigString(text),
    }),
    loadGrammar: async (scopeName) =>
      scopeName === 'source.veskar'
        ? vsctm.parseRawGrammar(fs.readFileSync(grammarPath, 'utf8'), grammarPath)
        : null,
  });
  return registry.loadGrammar('source.veskar');
}

// The scopes of each character of each line, the outermost first.
function tokenise(grammar, lines) {
  let stack = vsctm.INITIAL;
  return lines.map((line) => {
    const result = grammar.tokenizeLine(line, stack);
    stack = result.ruleStack;
    const scopes = [];
    for (const token of result.tokens)
      for (let i = token.startIndex; i < token.endIndex && i < line.length; ++i)
        scopes[i] = token.scopes;
    return scopes;
  });
}

function nthIndex(line, text, nth) {
  let at = -1;
  for (let k = 0; k < nth; ++k) {
    at = line.indexOf(text, at + 1);
    if (at < 0) throw new Error(`"${text}" does not occur ${nth} times in: ${line}`);
  }
  return at;
}

function checkCases(grammar) {
  for (const c of table.cases) {
    check(`"${c.find}" in ${c.line}`, () => {
      const [scopes] = tokenise(grammar, [c.line]);
      const at = nthIndex(c.line, c.find, c.nth || 1);
      for (let i = at; i < at + c.find.length; ++i)
        assert.strictEqual(scopes[i].at(-1), c.scope, `character ${i + 1}`);
    });
  }
}

// The examples are correct scripts: every directive line is one of the directives,
// with no character marked invalid, and every character that is not a blank has a
// scope of its own.
function checkExamples(grammar) {
  for (const name of ['egll.vsk', 'kbuf.vsk']) {
    const lines = fs.readFileSync(path.join(sourceDir, 'examples', name), 'utf8').split('\n');
    const all = tokenise(grammar, lines);
    check(name, () => {
      let directives = 0;
      lines.forEach((line, n) => {
        const scopes = all[n];
        const where = `line ${n + 1}`;
        const first = line.search(/[^ \t]/);
        if (first < 0) return;
        if (line[first] !== '!') {
          ++directives;
          assert.match(scopes[first][1], /^meta\.directive\.[a-z-]+\.veskar$/, where);
          assert.strictEqual(scopes[first].at(-1), 'keyword.other.directive.veskar', where);
        }
        for (let i = 0; i < line.length; ++i) {
          if (line[i] === ' ' || line[i] === '\t') continue;
          const innermost = scopes[i].at(-1);
          assert.doesNotMatch(innermost, /^(invalid|meta|source)\./, `${where}:${i + 1}`);
        }
      });
      assert.ok(directives >= 10, `${directives} directive lines`);
    });
  }
}

// The problem matcher of package.json on the real output of VESKAR: each diagnostic is
// one problem, and the script lines and caret lines that follow them are none.
function checkProblemMatcher() {
  const manifest = JSON.parse(fs.readFileSync(path.join(extensionDir, 'package.json'), 'utf8'));
  const matcher = manifest.contributes.problemMatchers[0];
  const pattern = matcher.pattern;
  const regexp = new RegExp(pattern.regexp);
  const run = childProcess.spawnSync(veskar, ['--check', '-W', 'broken.vsk'], {
    cwd: testDir,
    encoding: 'utf8',
  });
  check('VESKAR reports the mistakes of broken.vsk', () => assert.strictEqual(run.status, 1));
  const problems = [];
  for (const line of run.stderr.split('\n')) {
    const m = regexp.exec(line);
    if (m)
      problems.push({
        file: m[pattern.file],
        line: Number(m[pattern.line]),
        column: Number(m[pattern.column]),
        severity: m[pattern.severity],
        message: m[pattern.message],
        code: m[pattern.code],
      });
  }
  check('the problems of broken.vsk', () => {
    assert.deepStrictEqual(
      problems.map((p) => [p.file, p.line, p.column, p.severity, p.code]),
      table.diagnostics.map((d) => ['broken.vsk', d.line, d.column, d.severity, d.code])
    );
    problems.forEach((p, i) => assert.ok(p.message.startsWith(table.diagnostics[i].start)));
  });
  check('a place without a column', () => {
    const m = regexp.exec('C:\\scenery\\egll.vsk:12: warning: text');
    assert.deepStrictEqual([m[1], m[2], m[3], m[4], m[5]], ['C:\\scenery\\egll.vsk', '12', undefined, 'warning', 'text']);
  });
}

// extension.js against a stand-in for the vscode module: the task it provides, and the
// one it makes of a tasks.json entry, run VESKAR --check -W on the script.
function checkTask() {
  const made = [];
  const stub = {
    workspace: { getConfiguration: () => ({ get: () => '/opt/veskar/VESKAR' }) },
    ProcessExecution: function (command, args) {
      Object.assign(this, { command, args });
    },
    Task: function (definition, scope, name, source, execution, matchers) {
      Object.assign(this, { definition, scope, name, source, execution, matchers });
    },
    TaskGroup: { Build: 'build' },
    TaskScope: { Workspace: 'workspace' },
    tasks: { registerTaskProvider: (type, provider) => made.push({ type, provider }) },
    // The server setting names no program here, so the extension says why it has none.
    window: { createOutputChannel: () => ({ appendLine: () => {} }) },
  };
  const load = Module._load;
  Module._load = (request, ...rest) => (request === 'vscode' ? stub : load(request, ...rest));
  try {
    const extension = require(path.join(extensionDir, 'extension.js'));
    const subscriptions = [];
    extension.activate({ subscriptions });
    check('one task provider, for type veskar', () => {
      assert.strictEqual(made.length, 1);
      assert.strictEqual(made[0].type, 'veskar');
    });
    const { provider } = made[0];
    check('the provided task checks the open script', () => {
      const [task] = provider.provideTasks();
      assert.strictEqual(task.execution.command, '/opt/veskar/VESKAR');
      assert.deepStrictEqual(task.execution.args, ['--check', '-W', '${file}']);
      assert.strictEqual(task.matchers, '$veskar');
    });
    check('a tasks.json entry checks its file', () => {
      const task = provider.resolveTask({ definition: { type: 'veskar', file: 'egll.vsk' } });
      assert.deepStrictEqual(task.execution.args, ['--check', '-W', 'egll.vsk']);
      assert.strictEqual(provider.resolveTask({ definition: { type: 'shell' } }), undefined);
    });
  } finally {
    Module._load = load;
  }
}

async function main() {
  const grammar = await loadGrammar();
  checkCases(grammar);
  checkExamples(grammar);
  checkProblemMatcher();
  checkTask();
  for (const failure of failures) console.log('FAILED ' + failure);
  console.log(`${passed} passed, ${failures.length} failed`);
  process.exitCode = failures.length === 0 ? 0 : 1;
}

main().catch((error) => {
  console.log(error.stack);
  process.exitCode = 1;
});
