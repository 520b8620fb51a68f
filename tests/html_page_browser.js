// Drives the page of veskar-dump --html in headless Chromium through the DevTools
// protocol, with the network cut off: the page must load with no script error and ask
// for nothing outside itself, label the map, and after a zoom at the first label's
// object with the wheel, a click on the object of the label that the zoom brings shows
// that record's values in the panel, read back from the page's document; they stay
// when the pointer moves away, and Escape hides them.
// Arguments: the browser, the page, and a JSON object of the title, the labels at
// first, the label to click once zoomed in and the rows ([name, value]) its panel shows.
// Run with node --experimental-websocket; it gives up after a minute.
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { pathToFileURL } = require("url");

const [browserPath, pagePath, expectedText] = process.argv.slice(2);
const expected = JSON.parse(expectedText);
const pageUrl = pathToFileURL(path.resolve(pagePath)).href;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "veskar-browser-"));
const browser = spawn(browserPath, [
  "--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run",
  "--no-default-browser-check",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
  "--proxy-server=127.0.0.1:9", "--host-resolver-rules=MAP * ~NOTFOUND",
  "--remote-debugging-port=0", "--window-size=1000,700", "--user-data-dir=" + profile,
  "about:blank"], { stdio: ["ignore", "ignore", "pipe"], detached: true });

function finish(status, message) {
  if (message) console.error(message);
  // The browser's own processes go with it: it leads a process group of its own.
  try { process.kill(-browser.pid, "SIGKILL"); } catch { browser.kill("SIGKILL"); }
  fs.rmSync(profile, { recursive: true, force: true });
  process.exit(status);
}
const fail = message => finish(1, "html_page_browser: " + message);
setTimeout(() => fail("no answer from the browser within a minute"), 60000).unref();
browser.on("error", e => fail("cannot start " + browserPath + ": " + e.message));
browser.on("exit", code => fail("the browser ended early with status " + code));
browser.stderr.setEncoding("utf8");

// The browser says on its error stream where its DevTools endpoint listens.
function endpoint() {
  return new Promise(resolve => {
    let said = "";
    browser.stderr.on("data", chunk => {
      said += chunk;
      const found = said.match(/DevTools listening on ws:\/\/([^/\s]+)\//);
      if (found) resolve(found[1]);
    });
  });
}

function connect(url) {
  const socket = new WebSocket(url);
  const waiting = new Map(), listeners = new Map();
  let next = 1;
  socket.onmessage = ({ data }) => {
    const m = JSON.parse(data);
    if (m.id && waiting.has(m.id)) {
      const { resolve, method } = waiting.get(m.id);
      waiting.delete(m.id);
      if (m.error) fail(method + ": " + m.error.message);
      resolve(m.result);
    } else if (m.method) (listeners.get(m.method) || []).forEach(f => f(m.params));
  };
  const send = (method, params = {}) => new Promise(resolve => {
    const id = next++;
    waiting.set(id, { resolve, method });
    socket.send(JSON.stringify({ id, method, params }));
  });
  const on = (method, f) => listeners.set(method, [...(listeners.get(method) || []), f]);
  return new Promise(resolve => { socket.onopen = () => resolve({ send, on }); });
}

async function main() {
  const host = await endpoint();
  const targets = await (await fetch("http://" + host + "/json/list")).json();
  const target = targets.find(t => t.type === "page");
  if (!target) fail("the browser opened no page");
  const { send, on } = await connect(target.webSocketDebuggerUrl);

  const errors = [];
  on("Runtime.exceptionThrown", p => errors.push(p.exceptionDetails.exception
    ? p.exceptionDetails.exception.description : p.exceptionDetails.text));
  on("Runtime.consoleAPICalled", p => {
    if (p.type === "error" || p.type === "assert")
      errors.push("console: " + p.args.map(a => a.value ?? a.description).join(" "));
  });
  on("Log.entryAdded", p => { if (p.entry.level === "error") errors.push(p.entry.text); });
  on("Network.requestWillBeSent", p => {
    if (p.request.url !== pageUrl) errors.push("the page asks for " + p.request.url);
  });
  const loaded = new Promise(resolve => on("Page.loadEventFired", resolve));
  for (const domain of ["Runtime", "Log", "Page", "Network"]) await send(domain + ".enable");
  await send("Network.emulateNetworkConditions",
             { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await send("Emulation.setDeviceMetricsOverride",
             { width: 1000, height: 700, deviceScaleFactor: 1, mobile: false });
  // The labels of the last frame drawn, taken from the canvas as the page draws them.
  await send("Page.addScriptToEvaluateOnNewDocument", { source: `
    window.labelsDrawn = [];
    const clear = CanvasRenderingContext2D.prototype.clearRect;
    CanvasRenderingContext2D.prototype.clearRect = function (...a) {
      window.labelsDrawn = []; return clear.apply(this, a);
    };
    const fill = CanvasRenderingContext2D.prototype.fillText;
    CanvasRenderingContext2D.prototype.fillText = function (t, x, y, ...a) {
      window.labelsDrawn.push({ t, x, y }); return fill.call(this, t, x, y, ...a);
    };` });
  await send("Page.navigate", { url: pageUrl });
  await loaded;

  const evaluate = async expression => {
    const r = await send("Runtime.evaluate",
                         { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) fail("evaluating " + expression + ": " + r.exceptionDetails.text);
    return r.result.value;
  };
  const frame = () => evaluate("new Promise(r => requestAnimationFrame(() => r(true)))");
  const labels = () => evaluate("window.labelsDrawn");
  const mouse = (type, x, y, extra = {}) =>
    send("Input.dispatchMouseEvent", { type, x, y, ...extra });
  const labelIn = (drawn, text) => drawn.find(l => l.t === text) ||
    fail("no label " + text + " among " + drawn.map(l => l.t).join(", "));

  const title = await evaluate("document.title");
  if (title !== expected.title) fail("the title is " + title);
  const fitted = await labels();
  for (const t of expected.labels) labelIn(fitted, t);
  if (fitted.some(l => l.t === expected.click))
    fail(expected.click + " is labelled before the zoom");

  // A label starts three pixels right of its object's ring: aim inside the ring.
  const first = labelIn(fitted, expected.labels[0]);
  for (let step = 0; step < 4; ++step)
    await mouse("mouseWheel", first.x - 6, first.y, { deltaX: 0, deltaY: -350 });
  await frame();
  const aim = labelIn(await labels(), expected.click);
  if (aim.x < 6 || aim.x > 1000 || aim.y < 0 || aim.y > 700)
    fail(expected.click + " is out of sight");
  await mouse("mouseMoved", aim.x - 6, aim.y);
  await mouse("mousePressed", aim.x - 6, aim.y, { button: "left", clickCount: 1 });
  await mouse("mouseReleased", aim.x - 6, aim.y, { button: "left", clickCount: 1 });
  // Pointing away keeps the values of the object clicked, where a hover alone would not.
  await mouse("mouseMoved", 2, 698);
  await frame();
  const readPanel = () => evaluate(`(() => {
    const p = document.getElementById("record"), box = p.getBoundingClientRect();
    return { shown: getComputedStyle(p).display !== "none" && box.width > 0 && box.height > 0,
             rows: Array.from(p.querySelectorAll("tr"),
                              r => Array.from(r.cells, c => c.textContent)) };
  })()`);
  const panel = await readPanel();
  if (!panel.shown) fail("the panel is not shown after the click");
  const rows = panel.rows.map(r => JSON.stringify(r));
  for (const row of expected.shown)
    if (!rows.includes(JSON.stringify(row))) fail("the panel lacks " + row + ": " + rows.join(" "));
  await send("Input.dispatchKeyEvent", { type: "keyDown", key: "Escape", code: "Escape",
                                         windowsVirtualKeyCode: 27 });
  await frame();
  if ((await readPanel()).shown) fail("the panel stays after Escape");
  if (errors.length) fail("errors in the page:\n" + errors.join("\n"));
  console.log("labels at fit: " + fitted.length);
  finish(0);
}
main().catch(e => fail(e.stack || String(e)));
