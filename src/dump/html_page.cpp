// The interactive page: one HTML file that needs nothing from the network, holding the
// scenery as GeoJSON and a small script that draws it on a canvas, with pan and zoom,
// labels placed where they leave each other room, and a record's values shown when it
// is pointed at or clicked.
#include "dump/dump_output.h"
#include "dump/geojson.h"
#include "dump/json_text.h"

#include "fields/real_text.h"
#include "format/units.h"

#include <numbers>
#include <string>

namespace {

// Appends fixed text and generated text in turn to one output, so that the pieces together form a
// single HTML page. The head ends inside an open script element of type application/json, which a
// browser keeps as data and does not run; the GeoJSON document goes there. Next come the constants
// generated from the program's own units and keywords, then the fixed script, which parses the
// data element and draws it. The C++ and the script share no types, only names: the properties
// written for each feature, and the constants the script reads. A name changed on one side has to
// change on the other.
const char* const page_head = R"HTML(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Scenery map</title>
<style>
html, body { margin: 0; height: 100%; overflow: hidden; font: 13px sans-serif; }
#map { display: block; width: 100%; height: 100%; background: #f4f1e8; cursor: grab; }
#title { position: absolute; left: 12px; top: 8px; font-size: 18px; font-weight: bold;
  background: rgba(255, 255, 255, 0.8); padding: 2px 8px; pointer-events: none; }
#hint { position: absolute; left: 12px; bottom: 8px; color: #555;
  background: rgba(255, 255, 255, 0.8); padding: 2px 8px; pointer-events: none; }
#record { position: absolute; right: 12px; top: 8px; max-width: 40%; max-height: 90%;
  overflow: auto; background: rgba(255, 255, 255, 0.95); border: 1px solid #888;
  padding: 6px 10px; display: none; }
#record table { border-collapse: collapse; }
#record td { padding: 1px 6px; vertical-align: top; }
#record td:first-child { color: #555; }
</style>
</head>
<body>
<canvas id="map"></canvas>
<div id="title"></div>
<div id="record"></div>
<div id="hint">drag to pan, wheel or + and - to zoom; point at or click an object for its values</div>
<script type="application/json" id="scenery">
)HTML";

// Closes the data element that the head left open and starts the script that runs. The "use
// strict" line takes effect only as the first statement of its script, so the generated constants
// have to follow it.
const char* const script_start = R"HTML(</script>
<script>
"use strict";
)HTML";

// Runs once from top to bottom, and its last call, resize(), fits and draws the map; later window
// resizes fit again, dropping the pan and zoom. Points pass through plane(), which gives degrees
// from the centre with longitude squeezed by the cosine of the latitude, then screen(), which
// turns y downwards. With the centre at 179, unwrap(-179) is 179 + ((-358 + 540) % 360 - 180) =
// 181, so neighbours across the 180th meridian stay together. zoom() holds the pointed place
// still: x 400, offset 100 and factor 1.5 give offset -50, and -50 + 1.5 * 300 is 400 again.
const char* const page_script =
    R"HTML(const scenery = JSON.parse(document.getElementById("scenery").textContent);
const canvas = document.getElementById("map");
const context = canvas.getContext("2d");
const panel = document.getElementById("record");

// Label priority and colour of each kind; the lower the rank, the sooner its label is
// placed.
const styles = {
  [kind.airport]: { rank: 0, colour: "#1a4fa0", radius: 6 },
  [kind.vor]: { rank: 1, colour: "#0b7a3b", radius: 5 },
  [kind.ils]: { rank: 2, colour: "#a0307a", radius: 4 },
  [kind.approach]: { rank: 2, colour: "#a0307a" },
  [kind.ndb]: { rank: 3, colour: "#8a5a00", radius: 4 },
  [kind.outer]: { rank: 4, colour: "#3060c0", radius: 3 },
  [kind.middle]: { rank: 4, colour: "#c08000", radius: 3 },
  [kind.inner]: { rank: 4, colour: "#c03030", radius: 3 },
  [kind.atis]: { rank: 5, colour: "#606060", radius: 3 },
  [kind.runway]: { rank: 6, colour: "#303030" },
  [kind.scenery]: { rank: 7, colour: "#d04040" },
};
const styleOf = kind => styles[kind] || { rank: 8, colour: "#000", radius: 3 };

const features = scenery.features.filter(f => f.geometry !== null);
const area = scenery.features.find(f => f.properties.kind === kind.area);
const title = area && area.properties.name ? area.properties.name : fileName || "Scenery";
document.getElementById("title").textContent = title;
document.title = title + " - scenery map";

// Parts of each geometry as lists of [lon, lat].
function partsOf(g) {
  switch (g.type) {
  case "Point": return [[g.coordinates]];
  case "LineString": return [g.coordinates];
  case "MultiLineString": return g.coordinates;
  case "Polygon": return [g.coordinates[0]];
  case "MultiPolygon": return g.coordinates.map(p => p[0]);
  }
  return [];
}

// Longitudes are taken round the centre of the scenery's points, so that one across the
// 180th meridian is drawn as the one region it is.
let sx = 0, sy = 0, lats = 0, count = 0;
for (const f of features)
  for (const part of partsOf(f.geometry))
    for (const [lon, lat] of part) {
      sx += Math.cos(lon * Math.PI / 180); sy += Math.sin(lon * Math.PI / 180);
      lats += lat; count += 1;
    }
const centreLon = count ? Math.atan2(sy, sx) * 180 / Math.PI : 0;
const centreLat = count ? lats / count : 0;
const unwrap = lon => centreLon + ((((lon - centreLon) % 360) + 540) % 360 - 180);
const squeeze = Math.max(Math.cos(centreLat * Math.PI / 180), 0.01);
const plane = ([lon, lat]) => [(unwrap(lon) - centreLon) * squeeze, lat - centreLat];

// Each feature in plane degrees, the two halves of a split line joined again.
const shapes = features.map(f => {
  const parts = partsOf(f.geometry).map(p => p.map(plane));
  const kind = f.properties.kind;
  if (f.geometry.type === "MultiLineString") parts.splice(0, parts.length, parts.flat());
  return { feature: f, kind, style: styleOf(kind), parts, point: f.geometry.type === "Point" };
});

let west = Infinity, east = -Infinity, south = Infinity, north = -Infinity;
for (const s of shapes)
  for (const part of s.parts)
    for (const [x, y] of part) {
      west = Math.min(west, x); east = Math.max(east, x);
      south = Math.min(south, y); north = Math.max(north, y);
    }
if (!isFinite(west)) { west = -1; east = 1; south = -1; north = 1; }

let scale = 1, offsetX = 0, offsetY = 0;
function fit() {
  const w = canvas.width, h = canvas.height;
  const span = Math.max(east - west, north - south, 0.01);
  scale = 0.85 * Math.min(w, h) / span;
  offsetX = w / 2 - scale * (west + east) / 2;
  offsetY = h / 2 + scale * (south + north) / 2;
}
const screen = ([x, y]) => [offsetX + scale * x, offsetY - scale * y];

function labelOf(s) {
  const p = s.feature.properties;
  const frequency = p.frequency_mhz != null ? p.frequency_mhz.toFixed(2)
                  : p.frequency_khz != null ? p.frequency_khz.toFixed(1) : "";
  switch (s.kind) {
  case kind.airport: return p.name || "";
  case kind.vor: case kind.ils: case kind.ndb: return [p.ident, frequency].filter(t => t).join(" ");
  case kind.outer: case kind.middle: case kind.inner: return s.kind;
  case kind.atis: return frequency ? kind.atis + " " + frequency : kind.atis;
  }
  return "";
}

const overlaps = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;

function draw() {
  context.clearRect(0, 0, canvas.width, canvas.height);
  const order = shapes.slice().sort((a, b) => b.style.rank - a.style.rank);
  for (const s of order) {
    context.strokeStyle = s.style.colour;
    context.fillStyle = s.style.colour;
    if (s.kind === kind.scenery) {
      context.setLineDash([8, 5]); context.lineWidth = 2;
      for (const part of s.parts) {
        context.beginPath();
        part.map(screen).forEach(([x, y], i) => i ? context.lineTo(x, y) : context.moveTo(x, y));
        context.stroke();
      }
      context.setLineDash([]);
    } else if (s.point) {
      const [x, y] = screen(s.parts[0][0]);
      context.beginPath();
      context.arc(x, y, s.style.radius, 0, 2 * Math.PI);
      if (s.kind === kind.airport || s.kind === kind.vor) { context.lineWidth = 2; context.stroke(); }
      else context.fill();
    } else {
      const width = s.kind === kind.runway
        ? Math.max(2, s.feature.properties.width_ft * metresPerFoot * scale / metresPerDegree)
        : 1.5;
      context.lineWidth = width;
      if (s.kind === kind.approach) context.setLineDash([6, 4]);
      for (const part of s.parts) {
        context.beginPath();
        part.map(screen).forEach(([x, y], i) => i ? context.lineTo(x, y) : context.moveTo(x, y));
        context.stroke();
      }
      context.setLineDash([]);
    }
  }
  // Labels by priority, each where it overlaps none placed before it: the rest wait
  // until the zoom makes room.
  const taken = [];
  context.font = "12px sans-serif";
  context.textBaseline = "middle";
  for (const s of shapes.filter(s => s.point).sort((a, b) => a.style.rank - b.style.rank)) {
    const text = labelOf(s);
    if (!text) continue;
    const [x, y] = screen(s.parts[0][0]);
    if (x < -200 || y < -20 || x > canvas.width + 200 || y > canvas.height + 20) continue;
    const w = context.measureText(text).width;
    const box = { x: x + s.style.radius + 3, y: y - 8, w: w + 2, h: 16 };
    if (taken.some(t => overlaps(t, box))) continue;
    taken.push(box, { x: x - 5, y: y - 5, w: 10, h: 10 });
    context.fillStyle = s.style.colour;
    context.fillText(text, box.x, y);
  }
}

function resize() {
  canvas.width = window.innerWidth; canvas.height = window.innerHeight;
  fit(); draw();
}

function distanceToSegment(px, py, [ax, ay], [bx, by]) {
  const dx = bx - ax, dy = by - ay, len = dx * dx + dy * dy;
  const t = len ? Math.max(0, Math.min(1, ((px - ax) * dx + (py - ay) * dy) / len)) : 0;
  return Math.hypot(px - ax - t * dx, py - ay - t * dy);
}

// The object under the pointer: the nearest point within 8 pixels, else the nearest line.
function objectAt(px, py) {
  let best = null, bestDistance = 8;
  for (const s of shapes) {
    if (s.kind === kind.scenery) continue;
    let d = Infinity;
    if (s.point) { const [x, y] = screen(s.parts[0][0]); d = Math.hypot(px - x, py - y) - 2; }
    else for (const part of s.parts)
      for (let i = 1; i < part.length; ++i)
        d = Math.min(d, distanceToSegment(px, py, screen(part[i - 1]), screen(part[i])) + 2);
    if (d < bestDistance) { best = s; bestDistance = d; }
  }
  return best;
}

function show(s) {
  if (!s) { panel.style.display = "none"; return; }
  const table = document.createElement("table");
  for (const [key, value] of Object.entries(s.feature.properties)) {
    const row = table.insertRow();
    row.insertCell().textContent = key;
    row.insertCell().textContent = value === null ? "none" : String(value);
  }
  panel.replaceChildren(table);
  panel.style.display = "block";
}

let pinned = null, dragging = null;
canvas.addEventListener("mousedown", e => { dragging = { x: e.clientX, y: e.clientY, moved: false }; });
window.addEventListener("mouseup", e => {
  if (dragging && !dragging.moved) { pinned = objectAt(e.clientX, e.clientY); show(pinned); }
  dragging = null;
});
canvas.addEventListener("mousemove", e => {
  if (dragging) {
    const dx = e.clientX - dragging.x, dy = e.clientY - dragging.y;
    if (Math.abs(dx) + Math.abs(dy) > 2) dragging.moved = true;
    if (dragging.moved) {
      offsetX += dx; offsetY += dy; dragging.x = e.clientX; dragging.y = e.clientY; draw();
    }
    return;
  }
  if (!pinned) show(objectAt(e.clientX, e.clientY));
});
function zoom(factor, x, y) {
  offsetX = x - (x - offsetX) * factor; offsetY = y - (y - offsetY) * factor;
  scale *= factor; draw();
}
canvas.addEventListener("wheel", e => {
  e.preventDefault();
  zoom(Math.exp(-e.deltaY * 0.002), e.clientX, e.clientY);
}, { passive: false });
window.addEventListener("keydown", e => {
  if (e.key === "+" || e.key === "=") zoom(1.5, canvas.width / 2, canvas.height / 2);
  if (e.key === "-") zoom(1 / 1.5, canvas.width / 2, canvas.height / 2);
  if (e.key === "Escape") { pinned = null; show(null); }
});
window.addEventListener("resize", resize);
resize();
</script>
</body>
</html>
)HTML";

// The units the script draws with, as the tools take them.
std::string script_units() {
    // The numbers are made as text because they become source code of the script. Both buffers are
    // appended below as C strings, without the length that format_fixed returns, so each has to
    // end in a zero byte.
    char foot[real_text_capacity], degree[real_text_capacity];
    format_fixed(foot, metres_per_foot, 6, 0);
    // The length of one degree along a great circle, about 111 km. The script's scale is in pixels
    // per degree of latitude, so a width in metres is divided by this to reach pixels: a runway
    // 150 feet wide is 45.72 m or about 0.00041 degrees, which at 10000 pixels a degree is some 4
    // pixels. At 1000 pixels a degree it would be 0.4, and draw() raises it to its minimum of 2.
    format_fixed(degree, mean_earth_radius_m * std::numbers::pi / 180.0, 3, 0);
    // The first piece is made a std::string because two character pointers cannot be joined with
    // +.
    return std::string("const metresPerFoot = ") + foot + ";\nconst metresPerDegree = " + degree +
           ";\n";
}

// The file's base name, the title of a scenery without an area; as a JSON string in
// which no "<" can end the script.
std::string script_file_name(const std::string& file_name) {
    // Both kinds of slash count as separators, whichever comes last: "maps/old\lake.bgl" gives
    // "lake.bgl", and a name with neither is taken whole. A path that ends in a separator gives an
    // empty name, for which the script falls back to "Scenery".
    const std::size_t folder = file_name.find_last_of("/\\");
    std::string name =
        json_string(folder == std::string::npos ? file_name : file_name.substr(folder + 1));
    for (std::size_t at = name.find('<'); at != std::string::npos; at = name.find('<', at))
        name.replace(at, 1, "\\u003c");
    // No quotes are added here, since json_string already gives a complete quoted literal, which
    // JavaScript accepts as it is.
    return "const fileName = " + name + ";\n";
}

// The kinds of the features by the keywords that make them, from the language table,
// and the kind of an ILS's approach, as the GeoJSON document names them.
std::string script_kinds() {
    // One row for each kind that the script tells apart, except the approach, which is added at
    // the end. A row left out would make its kind undefined in the script: its features would get
    // the fallback style and no label, without any error.
    const struct {
        // The property that the fixed script reads, as in kind.airport. It is written without
        // quotes, so it has to be a plain JavaScript identifier.
        const char* name;
        // The text found in a feature's "kind" property. The script compares it exactly, so it is
        // taken from the same table as the keyword that record_feature writes; a spelling of its
        // own here could drift from that one.
        const char* keyword;
    } kinds[] = {
        {"scenery", first_row_of(Directive::scenery).keyword},
        {"area", record_keyword(RecordKind::area)},
        {"airport", record_keyword(RecordKind::airport)},
        {"runway", record_keyword(RecordKind::runway)},
        {"vor", record_keyword(RecordKind::vor)},
        {"ils", record_keyword(RecordKind::ils)},
        {"atis", record_keyword(RecordKind::atis)},
        {"ndb", record_keyword(RecordKind::ndb)},
        {"inner", record_keyword(RecordKind::inner_marker)},
        {"middle", record_keyword(RecordKind::middle_marker)},
        {"outer", record_keyword(RecordKind::outer_marker)},
    };
    // Builds the source of an object literal, which the script uses both to look up styles and to
    // choose how a feature is drawn and labelled.
    std::string text = "const kind = {";
    // Each row ends with a comma, the last one too, because the approach entry always follows and
    // closes the list.
    for (const auto& k : kinds)
        text += std::string(k.name) + ": " + json_string(k.keyword) + ", ";
    // Taken from the function that approach_feature calls as well, so that the dashed line style
    // finds its features whatever the keyword of an ILS is.
    return text + "approach: " + json_string(ils_approach_kind()) + "};\n";
}

} // namespace

// Only appends to the output and never looks back at what it holds, since write_geojson_document
// calls pass_on after each record while the page is still half written. A scenery with no records
// still gives a whole page: the feature list is then empty or holds just the bounds, and the
// script falls back to a default extent where it finds no points.
void write_html_page(const BglImage& image, ViewOut& out, const std::string& file_name) {
    out.text += page_head;
    // The last argument asks for "<" to be escaped in the features, because a name holding a
    // closing script tag would end the data element early. JSON.parse turns the escape back into
    // "<", so the record panel shows the name as stored.
    write_geojson_document(image, out, true);
    // The order matters at both ends. script_start has to come first to close the data element,
    // and page_script last, because it reads kind and fileName as soon as it runs and the two
    // units in its first draw; a const used before its declaration stops the script. The three
    // generated parts between them do not depend on each other.
    out.text +=
        script_start + script_units() + script_kinds() + script_file_name(file_name) + page_script;
}
