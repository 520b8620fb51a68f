// Runs the page's script of veskar-dump --html against a small stand-in for the
// browser's document and canvas: it must run without an error, label the map, label
// more once zoomed in at the first label, and show the values of the object clicked.
// Arguments: the page, and a JSON object of the title, the labels at first, those that
// zooming in adds and texts of the panel after a click on the first label's object.
"use strict";
const fs = require("fs");
const vm = require("vm");
const page = fs.readFileSync(process.argv[2], "utf8");
const scripts = [...page.matchAll(/<script([^>]*)>([\s\S]*?)<\/script>/g)];
if (scripts.length !== 2) throw new Error("expected two script elements, found " + scripts.length);
if (/\bsrc\s*=|https?:/.test(page)) throw new Error("the page refers to something outside it");

let labels = [];
const context = new Proxy({ measureText: t => ({ width: 7 * t.length }),
                            fillText: (t, x, y) => labels.push({ t, x, y }) },
                          { get: (o, k) => k in o ? o[k] : () => {}, set: () => true });
const handlers = {};
const listen = (name, f) => { handlers[name] = f; };
const canvas = { width: 0, height: 0, getContext: () => context, addEventListener: listen };
function element() {
  const e = { style: {}, textContent: "", children: [] };
  e.replaceChildren = (...c) => { e.children = c; };
  return e;
}
const elements = { map: canvas, title: element(), record: element(),
                   scenery: { textContent: scripts[0][2] } };
const cells = [];
const document = {
  title: "", getElementById: id => elements[id],
  createElement: () => ({ insertRow: () => ({ insertCell: () => { const c = { textContent: "" };
                                                                 cells.push(c); return c; } }) }),
};
const window = { innerWidth: 1000, innerHeight: 700, addEventListener: listen };
vm.runInNewContext(scripts[1][2], { document, window, console, Math, JSON, Object, String,
                                    Infinity, isFinite });
const expected = JSON.parse(process.argv[3]);
const fitted = labels.map(l => l.t);
for (const t of expected.labels)
  if (!fitted.includes(t)) throw new Error("no label " + t + " in " + fitted);
if (document.title !== expected.title) throw new Error("title " + document.title);
// The label of the airport stands right of its ring: click the ring.
const airport = labels.find(l => l.t === expected.labels[0]);
// Zoomed in at the airport with the wheel, and out again with the keys.
const wheel = { deltaY: -350, clientX: airport.x - 9, clientY: airport.y, preventDefault() {} };
for (let step = 0; step < 4; ++step) handlers.wheel(wheel);
const zoomed = labels.map(l => l.t);
labels = [];
for (const t of expected.zoomed)
  if (fitted.includes(t) || !zoomed.includes(t))
    throw new Error(t + " is not among the labels that zooming in shows: " + zoomed);
labels = [];
const wheelOut = { ...wheel, deltaY: 350 };
for (let step = 0; step < 4; ++step) handlers.wheel(wheelOut);
const again = labels.findLast(l => l.t === expected.labels[0]);
const x = again.x - 9, y = again.y;
handlers.mousedown({ clientX: x, clientY: y });
handlers.mouseup({ clientX: x, clientY: y });
const shown = cells.map(c => c.textContent);
for (const t of expected.shown)
  if (!shown.includes(t)) throw new Error("the panel lacks " + t + ": " + shown);
if (elements.record.style.display !== "block") throw new Error("the panel is hidden");
console.log("labels at fit:", fitted.length);
