// The packed VS Code extension: the .vsix holds the extension and the language client
// module it needs (and not the tools that pack it), and its extension.js, loaded with the
// client module from the package against a stand-in for the vscode module, makes a
// language client for the server found on the PATH or at the path set, and none when
// there is no such program.
//
//   node vscode_extension_test.js VSIX SCRATCH
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const Module = require('node:module');
const path = require('node:path');
const zlib = require('node:zlib');

const [vsixPath, scratch] = process.argv.slice(2);

let passed = 0;
const failures = [];
function check(name, body) {
  try {
    body();
    ++passed;
  } catch (error) {
    failures.push(`${name}: ${error.message}`);
  }
}

// The entries of a zip file by name: its central directory read from the end record.
function readZip(file) {
  const zip = fs.readFileSync(file);
  const endAt = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  assert.ok(endAt >= 0, 'no end record: not a zip file');
  const count = zip.readUInt16LE(endAt + 10);
  let at = zip.readUInt32LE(endAt + 16);
  const entries = new Map();
  for (let i = 0; i < count; ++i) {
    assert.strictEqual(zip.readUInt32LE(at), 0x02014b50, `central entry ${i}`);
    const method = zip.readUInt16LE(at + 10);
    const size = zip.readUInt32LE(at + 20);
    const nameLength = zip.readUInt16LE(at + 28);
    const extraLength = zip.readUInt16LE(at + 30);
    const commentLength = zip.readUInt16LE(at + 32);
    const local = zip.readUInt32LE(at + 42);
    const name = zip.toString('utf8', at + 46, at + 46 + nameLength);
    const dataAt = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    const data = zip.subarray(dataAt, dataAt + size);
    assert.ok(method === 0 || method === 8, `${name}: compression method ${method}`);
    entries.set(name, method === 0 ? data : zlib.inflateRawSync(data));
    at += 46 + nameLength + extraLength + commentLength;
  }
  return entries;
}

// Anything the client module touches that the test does not look at: every property is
// another such stand-in, calling or constructing one gives one, and none is a promise.
function standIn() {
  const children = new Map();
  const target = function () {};
  const proxy = new Proxy(target, {
    get(_, key) {
      if (key === 'then' || typeof key === 'symbol') return undefined;
      if (!children.has(key)) children.set(key, standIn());
      return children.get(key);
    },
    apply: () => standIn(),
    construct: () => standIn(),
  });
  return proxy;
}

// The vscode module as far as extension.js uses it, at the lowest version that the
// extension's engines allow; everything else a stand-in.
function vscodeStub(version, settings, seen) {
  const own = {
    version,
    workspace: new Proxy(
      { getConfiguration: () => ({ get: (name) => settings[name] }) },
      { get: (object, key) => (key in object ? object[key] : standIn()[key]) }
    ),
    window: new Proxy(
      {
        createOutputChannel: (name) => ({
          appendLine: (line) => seen.lines.push(`${name}: ${line}`),
          dispose: () => {},
        }),
      },
      { get: (object, key) => (key in object ? object[key] : standIn()[key]) }
    ),
    tasks: { registerTaskProvider: (type) => seen.taskTypes.push(type) },
  };
  const rest = standIn();
  return new Proxy(own, { get: (object, key) => (key in object ? object[key] : rest[key]) });
}

// Runs body with require giving the stand-in for 'vscode', and for the client module the
// real one of the package, whose LanguageClient (its constructor checks the VS Code
// version) has start and stop recorded instead of run. extension.js is loaded afresh
// from the package inside body.
function withStubs(extensionDir, vscode, seen, body) {
  const load = Module._load;
  Module._load = (request, parent, ...rest) => {
    if (request === 'vscode') return vscode;
    const loaded = load(request, parent, ...rest);
    if (request !== 'vscode-languageclient/node') return loaded;
    seen.clientModule = require.resolve(request, { paths: [path.dirname(parent.filename)] });
    class RecordedClient extends loaded.LanguageClient {
      constructor(...args) {
        super(...args);
        seen.clients.push({ args, started: 0, stopped: 0 });
      }
      start() {
        ++seen.clients.at(-1).started;
        return Promise.resolve();
      }
      stop() {
        ++seen.clients.at(-1).stopped;
        return Promise.resolve();
      }
    }
    seen.stdio = loaded.TransportKind.stdio;
    return { ...loaded, LanguageClient: RecordedClient };
  };
  try {
    for (const cached of Object.keys(require.cache))
      if (cached.startsWith(extensionDir + path.sep)) delete require.cache[cached];
    return body(() => require(path.join(extensionDir, 'extension.js')));
  } finally {
    Module._load = load;
  }
}

// Runs body with the PATH set to folders.
function withPath(folders, body) {
  const saved = process.env.PATH;
  process.env.PATH = folders;
  try {
    return body();
  } finally {
    process.env.PATH = saved;
  }
}

function writeProgram(file, mode) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, '#!/bin/sh\nexit 0\n', { mode });
}

function main() {
  const entries = readZip(vsixPath);
  check('the package holds the extension and its language client module', () => {
    for (const name of [
      'extension/package.json',
      'extension/extension.js',
      'extension/syntaxes/veskar.tmLanguage.json',
      'extension/node_modules/vscode-languageclient/package.json',
      'extension/node_modules/vscode-languageclient/node.js',
      'extension/node_modules/vscode-languageserver-protocol/package.json',
      'extension/node_modules/vscode-jsonrpc/package.json',
    ])
      assert.ok(entries.has(name), name);
  });
  check('the package leaves out the tools that pack it and the lock file', () => {
    const unwanted = /node_modules\/@vscode\/vsce\/|package-lock\.json$|\.npmrc$/;
    assert.deepStrictEqual([...entries.keys()].filter((name) => unwanted.test(name)), []);
  });

  const extensionDir = path.join(scratch, 'unpacked', 'extension');
  fs.rmSync(path.join(scratch, 'unpacked'), { recursive: true, force: true });
  for (const [name, data] of entries) {
    if (name.endsWith('/')) continue;
    const file = path.join(scratch, 'unpacked', name);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, data);
  }
  const manifest = JSON.parse(fs.readFileSync(path.join(extensionDir, 'package.json'), 'utf8'));
  const lowestVersion = manifest.engines.vscode.replace(/^\^/, '');

  // A PATH of folders with no server, with a file of its name that is no program, and
  // with the program itself; a server elsewhere named by the setting.
  const bin = path.join(scratch, 'bin');
  fs.rmSync(bin, { recursive: true, force: true });
  const empty = path.join(bin, 'empty');
  fs.mkdirSync(empty, { recursive: true });
  const notProgram = path.join(bin, 'not-program');
  writeProgram(path.join(notProgram, 'veskar-lsp'), 0o644);
  fs.mkdirSync(path.join(bin, 'folder', 'veskar-lsp'), { recursive: true });
  const onPath = path.join(bin, 'on-path', 'veskar-lsp');
  writeProgram(onPath, 0o755);
  const elsewhere = path.join(bin, 'elsewhere', 'my-veskar-lsp');
  writeProgram(elsewhere, 0o755);
  const folders = (...names) => names.map((name) => path.join(bin, name)).join(path.delimiter);

  const cases = [
    { name: 'no server on the PATH', path: folders('empty'), settings: {}, server: undefined },
    {
      name: 'a file that is no program, a folder, then the program on the PATH',
      path: folders('empty', 'not-program', 'folder', 'on-path'),
      settings: {},
      server: onPath,
    },
    {
      name: 'the program at the path set',
      path: folders('empty'),
      settings: { server: elsewhere, warnings: ['-Wno-radio'], formatting: true },
      server: elsewhere,
    },
    {
      name: 'a name set that is on the PATH',
      path: folders('elsewhere'),
      settings: { server: 'my-veskar-lsp' },
      server: elsewhere,
    },
    {
      name: 'a path set where there is no program',
      path: folders('on-path'),
      settings: { server: path.join(bin, 'empty', 'veskar-lsp') },
      server: undefined,
    },
  ];
  const clientModule = require.resolve('vscode-languageclient/node', { paths: [extensionDir] });
  for (const c of cases) {
    const seen = { lines: [], taskTypes: [], clients: [] };
    const vscode = vscodeStub(lowestVersion, c.settings, seen);
    let extension;
    check(`${c.name}: the extension loads and activates`, () =>
      withStubs(extensionDir, vscode, seen, (loadExtension) => {
        const loaded = loadExtension();
        withPath(c.path, () => loaded.activate({ subscriptions: [] }));
        extension = loaded;
      })
    );
    if (extension === undefined) continue;
    check(`${c.name}: the task of type veskar`, () =>
      assert.deepStrictEqual(seen.taskTypes, ['veskar'])
    );
    if (c.server === undefined) {
      check(`${c.name}: no client, and one line that says why`, () => {
        assert.strictEqual(seen.clients.length, 0);
        assert.strictEqual(seen.lines.length, 1);
        const name = c.settings.server || 'veskar-lsp';
        const why = `VESKAR: No language server: no program "${name}" was found`;
        assert.ok(seen.lines[0].startsWith(why), seen.lines[0]);
        assert.strictEqual(extension.deactivate(), undefined);
      });
      continue;
    }
    check(`${c.name}: a client from the packed module runs the server on stdio`, () => {
      assert.strictEqual(seen.clientModule, clientModule);
      assert.ok(clientModule.startsWith(path.join(extensionDir, 'node_modules') + path.sep));
      assert.strictEqual(seen.clients.length, 1);
      const [id, , serverOptions, clientOptions] = seen.clients[0].args;
      assert.strictEqual(id, 'veskar');
      assert.deepStrictEqual(serverOptions, { command: c.server, transport: seen.stdio });
      assert.deepStrictEqual(clientOptions.documentSelector, [{ language: 'veskar' }]);
      assert.deepStrictEqual(clientOptions.initializationOptions, {
        warnings: c.settings.warnings || [],
        formatting: c.settings.formatting || false,
      });
      assert.strictEqual(clientOptions.synchronize.configurationSection, 'veskar');
      assert.strictEqual(seen.clients[0].started, 1);
      assert.deepStrictEqual(seen.lines, []);
    });
    check(`${c.name}: deactivate stops the client, once`, () => {
      assert.ok(extension.deactivate() instanceof Promise);
      assert.strictEqual(seen.clients[0].stopped, 1);
      assert.strictEqual(extension.deactivate(), undefined);
      assert.strictEqual(seen.clients[0].stopped, 1);
    });
  }

  // The client's own check of the version, on which the cases above rest: below the
  // version it needs, it refuses.
  check('the client module refuses a VS Code older than it needs', () => {
    const seen = { lines: [], taskTypes: [], clients: [] };
    withStubs(extensionDir, vscodeStub('1.50.0', {}, seen), seen, (loadExtension) => {
      const extension = loadExtension();
      const activate = () => extension.activate({ subscriptions: [] });
      assert.throws(() => withPath(folders('on-path'), activate), /requires VS Code version/);
    });
  });

  for (const failure of failures) console.log('FAILED ' + failure);
  console.log(`${passed} passed, ${failures.length} failed`);
  process.exitCode = failures.length === 0 ? 0 : 1;
}

main();
