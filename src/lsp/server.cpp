/*
 * Serves the language server protocol: reads messages one after another, keeps the open documents
 * and settings in one ServerState, and appends its framed answers to a string that serve writes
 * out. A message goes from handle_message to handle_body, which tells requests, notifications and
 * answers apart by their id and method. A new text or new warning options lead to
 * publish_diagnostics, which also keeps the diagnostics for later code actions. Requests need an
 * initialize before them and are refused after shutdown, and exit ends the loop.
 */
#include "lsp/server.h"

#include "base/banner.h"
#include "lsp/completion.h"
#include "lsp/document_diagnostics.h"
#include "lsp/formatting.h"
#include "lsp/hover.h"
#include "lsp/outline.h"
#include "lsp/script_view.h"
#include "lsp/text_document.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

using json = nlohmann::json;

namespace {

// The protocol's error codes.
constexpr int parse_error = -32700;
constexpr int invalid_request = -32600;
constexpr int method_not_found = -32601;
constexpr int invalid_params = -32602;
constexpr int server_not_initialized = -32002;

constexpr int text_document_sync_incremental = 2;
constexpr int completion_kind_keyword = 14;
constexpr int insert_text_format_snippet = 2;

// Script text may hold bytes that are not UTF-8, on which the library's dump throws by default.
// With the replace handler they become replacement characters, and the message still goes out. The
// -1 asks for compact text without line breaks.
std::string dumped(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A text as a JSON string: most are printable ASCII with nothing to escape, and are
// written as they are; the others as the library writes them.
std::string string_text(const std::string& text) {
    // A byte above 127 fails one of the first two tests whether char is signed (it is below ' ')
    // or unsigned (it is above '~'), so text beyond ASCII goes to the library on any platform.
    for (const char c : text)
        if (c < ' ' || c > '~' || c == '"' || c == '\\') return dumped(text);
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

// Only appends to out; serve does the writing. One message handled may thus put several messages
// into out, one for each open document after a change of settings.
void send(std::string& out, const json& message) {
    append_framed(out, dumped(message));
}

void send_result(std::string& out, const json& id, json result) {
    send(out, json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void send_error(std::string& out, const json& id, int code, const std::string& text) {
    send(out, json{{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", text}}}});
}

// The member of an object, or nullptr when the value is no object or has none.
const json* member(const json* object, const char* key) {
    // A null object is accepted, so that calls can be nested, as in member(member(params, "a"),
    // "b"), and one test at the end covers a gap at any level.
    if (object == nullptr || !object->is_object()) return nullptr;
    const auto found = object->find(key);
    return found == object->end() ? nullptr : &*found;
}

// The same for a value that may be changed.
json* changeable_member(json* object, const char* key) {
    if (object == nullptr || !object->is_object()) return nullptr;
    const auto found = object->find(key);
    return found == object->end() ? nullptr : &*found;
}

const std::string* string_member(const json* object, const char* key) {
    const json* value = member(object, key);
    // get_ptr gives nullptr when the value is of another type, so a number where a string is
    // expected counts as missing.
    return value != nullptr ? value->get_ptr<const json::string_t*>() : nullptr;
}

// A whole number of the protocol (a line, a character, a version), held to 2^62.
std::optional<std::int64_t> integer_member(const json* object, const char* key) {
    // The bound leaves room to add to a line or character number without overflow.
    constexpr std::int64_t held = std::int64_t{1} << 62;
    const json* value = member(object, key);
    if (value == nullptr) return std::nullopt;
    // The unsigned test has to come first: the library hands out a signed pointer for an unsigned
    // number too, and a value of 2^63 or more would then read as negative.
    if (const auto* unsigned_value = value->get_ptr<const json::number_unsigned_t*>())
        return *unsigned_value > static_cast<std::uint64_t>(held)
                   ? held
                   : static_cast<std::int64_t>(*unsigned_value);
    if (const auto* signed_value = value->get_ptr<const json::number_integer_t*>())
        return *signed_value > held ? held : *signed_value < -held ? -held : *signed_value;
    // Numbers with a fraction part, strings and the rest count as missing, even 3.0.
    return std::nullopt;
}

std::optional<TextPosition> position_member(const json* object, const char* key) {
    const json* position = member(object, key);
    const auto line = integer_member(position, "line");
    const auto character = integer_member(position, "character");
    // Half a position is none. Negative numbers are let through here, so users of the position
    // have to deal with them.
    if (!line || !character) return std::nullopt;
    return TextPosition{*line, *character};
}

json position_json(std::size_t line, std::int64_t character) {
    return json{{"line", line}, {"character", character}};
}

json range_json(std::size_t line, std::int64_t begin, std::size_t end_line, std::int64_t end) {
    return json{{"start", position_json(line, begin)}, {"end", position_json(end_line, end)}};
}

json initialize_result(bool formatting) {
    json result{
        {"capabilities",
         {{"positionEncoding", "utf-16"},
          {"textDocumentSync", {{"openClose", true}, {"change", text_document_sync_incremental}}},
          {"hoverProvider", true},
          {"completionProvider", {{"resolveProvider", false}}},
          {"signatureHelpProvider", {{"triggerCharacters", json::array({" ", "\t"})}}},
          {"documentSymbolProvider", true},
          {"codeActionProvider", {{"codeActionKinds", json::array({"quickfix"})}}}}},
        {"serverInfo", {{"name", "veskar-lsp"}, {"version", std::string(veskar_version)}}}};
    // The two formatting capabilities are left out altogether, not set to false, unless they were
    // asked for.
    if (formatting) {
        result["capabilities"]["documentFormattingProvider"] = true;
        result["capabilities"]["documentRangeFormattingProvider"] = true;
    }
    return result;
}

// Formatting is offered only when the client's initializationOptions hold
// {"formatting": true}: it rewrites the designer's lines, so it is never on by default.
bool formatting_asked(const json* params) {
    const json* asked = member(member(params, "initializationOptions"), "formatting");
    // The type is tested before get, which would throw on a value that is not a boolean. "true" as
    // a string therefore leaves formatting off.
    return asked != nullptr && asked->is_boolean() && asked->get<bool>();
}

// A line of the document and the byte column of a position in it.
// The compiler reads past a byte-order mark at the start of the script, and only there:
// the first line is looked at behind it, its one unit counted in units_before.
struct LinePlace {
    std::string_view line;
    std::size_t column;
    std::int64_t units_before = 0;
};

// Cuts out the line a position lies in and turns its character, counted in UTF-16 units, into a
// byte column in that line. Hover, completion and signature help go through here. The line is a
// view into the document's text, so it must not be kept beyond a change of that text.
LinePlace place_of(std::string_view text, TextPosition position) {
    // A line before the first one is taken as the very start of the text.
    if (position.line < 0) position = {0, 0};
    const std::size_t start = line_start(text, position.line);
    LinePlace place{line_at(text, start), offset_of(text, position) - start};
    if (position.line == 0 && place.line.starts_with(byte_order_mark)) {
        place.line.remove_prefix(byte_order_mark.size());
        // The column is unsigned, so no more is taken off than it holds: column 8 becomes 5, and
        // column 1, inside the mark, becomes 0 and does not wrap round.
        place.column -= std::min(place.column, byte_order_mark.size());
        place.units_before = 1;
    }
    return place;
}

json range_json(const TextRange& range) {
    return range_json(static_cast<std::size_t>(range.start.line), range.start.character,
                      static_cast<std::size_t>(range.end.line), range.end.character);
}

// The diagnostic as a tree of values, for code actions, which hand back the diagnostic they fix.
// append_diagnostic_text writes the same members as text for publishing, so a member added or
// changed in one belongs in the other too.
json diagnostic_json(const std::string& uri, const DocumentDiagnostic& diagnostic) {
    json item{{"range", range_json(diagnostic.range)},
              {"severity", static_cast<int>(diagnostic.severity)},
              {"source", "VESKAR"},
              {"message", diagnostic.message}};
    // The code and the notes are optional members and are left out when empty.
    if (!diagnostic.code.empty()) item["code"] = diagnostic.code;
    if (!diagnostic.notes.empty()) {
        json related = json::array();
        for (const DiagnosticNote& note : diagnostic.notes)
            related.push_back({{"location", {{"uri", uri}, {"range", range_json(note.range)}}},
                               {"message", note.message}});
        item["relatedInformation"] = std::move(related);
    }
    return item;
}

// The diagnostics, the outline and the edits are written as JSON text directly, in the
// order of keys that the library writes: a tree of values for a thousand diagnostics
// would cost more than the check that found them.
void append_position_text(std::string& into, std::int64_t line, std::int64_t character) {
    into +=
        "{\"character\":" + std::to_string(character) + ",\"line\":" + std::to_string(line) + "}";
}

// The parameters run from start to end, but "end" is written before "start", as the library sorts
// keys by name.
void append_range_text(std::string& into, std::int64_t line, std::int64_t begin,
                       std::int64_t end_line, std::int64_t end) {
    into += "{\"end\":";
    append_position_text(into, end_line, end);
    into += ",\"start\":";
    append_position_text(into, line, begin);
    into += '}';
}

void append_range_text(std::string& into, const TextRange& range) {
    append_range_text(into, range.start.line, range.start.character, range.end.line,
                      range.end.character);
}

void append_diagnostic_text(std::string& into, const std::string& uri_text,
                            const DocumentDiagnostic& diagnostic) {
    into += '{';
    if (!diagnostic.code.empty()) into += "\"code\":" + string_text(diagnostic.code) + ',';
    into += "\"message\":" + string_text(diagnostic.message) + ",\"range\":";
    append_range_text(into, diagnostic.range);
    if (!diagnostic.notes.empty()) {
        into += ",\"relatedInformation\":[";
        for (std::size_t k = 0; k < diagnostic.notes.size(); ++k) {
            if (k > 0) into += ',';
            into += "{\"location\":{\"range\":";
            append_range_text(into, diagnostic.notes[k].range);
            // uri_text is already a quoted JSON string. The caller makes it once, and it is used
            // for each note of each diagnostic.
            into += ",\"uri\":" + uri_text +
                    "},\"message\":" + string_text(diagnostic.notes[k].message) + '}';
        }
        into += ']';
    }
    into += ",\"severity\":" + std::to_string(static_cast<int>(diagnostic.severity)) +
            ",\"source\":\"VESKAR\"}";
}

// Checks a document and appends the notification with all its diagnostics, which replaces what the
// client showed for that uri. With no document the list is empty and has no version: this clears
// the client's display when a document is closed.
void publish_diagnostics(ServerState& state, std::string& out, const std::string& uri,
                         OpenDocument* document, std::string& log) {
    const std::string uri_text = dumped(uri);
    std::string body =
        "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/publishDiagnostics\",\"params\":"
        "{\"diagnostics\":[";
    if (document != nullptr) {
        DocumentCheck check = diagnostics_of(document->text, state.warning_options);
        // Refused warning options are reported in the log, and the diagnostics that came back are
        // published all the same.
        if (!check.error.empty())
            log += "the warning options are refused (" + check.error + "): checked without them\n";
        // Kept with the document, since code_action_result looks up fixes here without a new
        // check. The move comes first, and the loop below reads the stored list.
        document->diagnostics = std::move(check.diagnostics);
        for (std::size_t k = 0; k < document->diagnostics.size(); ++k) {
            if (k > 0) body += ',';
            append_diagnostic_text(body, uri_text, document->diagnostics[k]);
        }
    }
    body += "],\"uri\":" + uri_text;
    if (document != nullptr) body += ",\"version\":" + std::to_string(document->version);
    body += "}}";
    append_framed(out, body);
}

// The text is moved out of the message, so that the document is not held twice.
void did_open(ServerState& state, json* params, std::string& out, std::string& log) {
    json* document = changeable_member(params, "textDocument");
    const std::string* uri = string_member(document, "uri");
    json* text_value = changeable_member(document, "text");
    std::string* text = text_value != nullptr ? text_value->get_ptr<json::string_t*>() : nullptr;
    if (uri == nullptr || text == nullptr) {
        log += "didOpen without a document's uri and text: ignored\n";
        return;
    }
    // Opening a uri that is already open replaces its text and version. The uri itself stays in
    // the message, so it can still be read after the text has been moved out.
    OpenDocument& open = state.documents[*uri];
    open.text = std::move(*text);
    open.version = integer_member(document, "version").value_or(0);
    publish_diagnostics(state, out, *uri, &open, log);
}

// One change: the whole text, or a range replaced.
bool apply_change(OpenDocument& document, const json& change) {
    const std::string* text = string_member(&change, "text");
    if (text == nullptr) return false;
    const json* range = member(&change, "range");
    // No range means that the text is the whole new document.
    if (range == nullptr) {
        document.text = *text;
        return true;
    }
    const auto start = position_member(range, "start");
    const auto end = position_member(range, "end");
    if (!start || !end) return false;
    replace_range(document.text, TextRange{*start, *end}, *text);
    return true;
}

void did_change(ServerState& state, const json* params, std::string& out, std::string& log) {
    const json* document = member(params, "textDocument");
    const std::string* uri = string_member(document, "uri");
    const json* changes = member(params, "contentChanges");
    if (uri == nullptr || changes == nullptr || !changes->is_array()) {
        log += "didChange without a document's uri and changes: ignored\n";
        return;
    }
    // Looked up with find and not with [], which would open an empty document under an unknown
    // uri.
    const auto found = state.documents.find(*uri);
    if (found == state.documents.end()) {
        log += "didChange of a document that is not open: ignored\n";
        return;
    }
    // The changes are applied in the order of the list, because each range refers to the text that
    // the changes before it have left. A change that cannot be read is logged and skipped, and the
    // others still count.
    for (const json& change : *changes)
        if (!apply_change(found->second, change))
            log += "a change without its text or range: ignored\n";
    // The version and the check come after the last change, so a message with many changes costs
    // one check. A message without a version leaves the old one standing.
    found->second.version = integer_member(document, "version").value_or(found->second.version);
    publish_diagnostics(state, out, *uri, &found->second, log);
}

void did_close(ServerState& state, const json* params, std::string& out, std::string& log) {
    const std::string* uri = string_member(member(params, "textDocument"), "uri");
    if (uri == nullptr) return;
    // The uri points into the message and not into the map, so it outlives the erased document and
    // can be used on the next line.
    state.documents.erase(*uri);
    publish_diagnostics(state, out, *uri, nullptr, log);
}

// The warning options of the settings: {"warnings": ["-Wno-radio", ...]}; false when the
// settings say nothing of them.
bool read_warning_options(const json* settings, std::vector<std::string>& options,
                          std::string& log) {
    const json* warnings = member(settings, "warnings");
    if (warnings == nullptr) return false;
    // On both early returns the options in force stay as they are; they are cleared only once a
    // list is there to replace them.
    if (!warnings->is_array()) {
        log += "settings: warnings is not a list of options: ignored\n";
        return false;
    }
    options.clear();
    // Entries that are not strings are dropped one by one: ["-Wno-radio", 5] gives one option, one
    // line in the log and the result true. An empty list also returns true and takes all options
    // away.
    for (const json& option : *warnings)
        if (const auto* text = option.get_ptr<const json::string_t*>())
            options.push_back(*text);
        else
            log += "settings: a warning option that is not a string: ignored\n";
    return true;
}

// The one request the server sends: its answer is known by the id.
constexpr const char* configuration_request_id = "veskar/configuration";

void ask_configuration(std::string& out) {
    // Asks for a single section, so the answer is a list of one item, which take_configuration
    // reads from its front.
    send(out, json{{"jsonrpc", "2.0"},
                   {"id", configuration_request_id},
                   {"method", "workspace/configuration"},
                   {"params", {{"items", json::array({{{"section", "veskar"}}})}}}});
}

void check_open_documents(ServerState& state, std::string& out, std::string& log) {
    // The map must not gain or lose documents in this loop; publish_diagnostics changes only the
    // document it is given.
    for (auto& [uri, document] : state.documents)
        publish_diagnostics(state, out, uri, &document, log);
}

// New settings check every open document again. A client that is asked for its
// settings may send none here, only that they changed.
void did_change_configuration(ServerState& state, const json* params, std::string& out,
                              std::string& log) {
    const json* settings = member(params, "settings");
    const json* ours = member(settings, "veskar");
    // The warnings may stand under a "veskar" member or directly in the settings, so both forms
    // are read. When neither has a list of them, the client is asked, provided it said that it
    // answers such requests; its answer then starts the check.
    if (read_warning_options(ours != nullptr ? ours : settings, state.warning_options, log))
        return check_open_documents(state, out, log);
    if (state.asks_configuration) ask_configuration(out);
}

// The answer to workspace/configuration: the settings of the section asked for.
void take_configuration(ServerState& state, const json* result, std::string& out,
                        std::string& log) {
    // An error in answer to the request has no result and ends here, with the options unchanged.
    // The test for an empty list has to come before front.
    if (result == nullptr || !result->is_array() || result->empty()) return;
    if (read_warning_options(&result->front(), state.warning_options, log))
        check_open_documents(state, out, log);
}

bool ranges_meet(const TextRange& a, const TextRange& b) {
    const auto before = [](const TextPosition& x, const TextPosition& y) {
        return x.line < y.line || (x.line == y.line && x.character < y.character);
    };
    // Two ranges meet unless one ends before the other starts, so touching is enough: a diagnostic
    // from character 2 to 5 meets an empty range at 5, a cursor right behind the word, but not one
    // at 6.
    return !before(a.end, b.start) && !before(b.end, a.start);
}

// A quick fix for each diagnostic with fixes that meets the range asked about.
json code_action_result(const std::string& uri, const OpenDocument& document,
                        const TextRange& range) {
    json actions = json::array();
    for (const DocumentDiagnostic& diagnostic : document.diagnostics) {
        // The diagnostics are those of the last check, which ran on the text as it now stands,
        // since opening, changing and new options each check again.
        if (diagnostic.fixes.empty() || !ranges_meet(diagnostic.range, range)) continue;
        json edits = json::array();
        // All fixes of a diagnostic go into one action, to be applied together; their ranges refer
        // to the same unchanged text.
        for (const DiagnosticFix& fix : diagnostic.fixes)
            edits.push_back({{"range", range_json(fix.range)}, {"newText", fix.text}});
        actions.push_back({{"title", fix_title(diagnostic.fixes)},
                           {"kind", "quickfix"},
                           {"diagnostics", json::array({diagnostic_json(uri, diagnostic)})},
                           {"isPreferred", true},
                           {"edit", {{"changes", {{uri, std::move(edits)}}}}}});
    }
    return actions;
}

json hover_result(const OpenDocument& document, TextPosition position) {
    const LinePlace place = place_of(document.text, position);
    const std::optional<HoverText> hover = hover_at(place.line, place.column);
    // A null result is the protocol's way to say that there is nothing to show; it is not an
    // error.
    if (!hover) return nullptr;
    const auto line = static_cast<std::size_t>(position.line);
    // The span is in bytes of the line behind a byte-order mark. It is measured in UTF-16 units
    // from there, and units_before adds the mark's own unit, so that the range fits the client's
    // columns.
    return json{
        {"contents", {{"kind", "plaintext"}, {"value", hover->text}}},
        {"range",
         range_json(line, place.units_before + utf16_units(place.line.substr(0, hover->span.begin)),
                    line,
                    place.units_before + utf16_units(place.line.substr(0, hover->span.end)))}};
}

json completion_result(const OpenDocument& document, TextPosition position) {
    const LinePlace place = place_of(document.text, position);
    json items = json::array();
    for (const KeywordCompletion& item : keyword_completions(place.line, place.column))
        items.push_back({{"label", item.label},
                         {"kind", completion_kind_keyword},
                         {"detail", item.detail},
                         {"insertText", item.snippet},
                         {"insertTextFormat", insert_text_format_snippet}});
    return items;
}

json signature_result(const OpenDocument& document, TextPosition position) {
    const LinePlace place = place_of(document.text, position);
    const SignatureAt at = signature_at(place.line, place.column);
    if (at.directive == nullptr) return nullptr;
    const std::string label = synopsis_of(*at.directive);
    json parameters = json::array();
    // Each parameter is marked by its start and end within the label, so this count has to follow
    // synopsis_of: the keyword, then a blank and a name for each parameter. A keyword of 4
    // characters with names of 4 and 3 gives [5, 9] and [10, 13]. The protocol counts UTF-16
    // units, which equal these bytes as long as the names are ASCII.
    std::size_t offset = std::string_view(at.directive->keyword).size();
    for (int k = 0; k < at.directive->parameter_count; ++k) {
        const ParameterEntry& parameter = at.directive->parameters[k];
        const std::size_t length = std::string_view(parameter.name).size();
        parameters.push_back(
            {{"label", {offset + 1, offset + 1 + length}}, {"documentation", parameter.meaning}});
        offset += 1 + length;
    }
    return json{
        {"signatures", json::array({{{"label", label}, {"parameters", std::move(parameters)}}})},
        {"activeSignature", 0},
        {"activeParameter", at.parameter}};
}

// The outline is written as JSON text directly, as the diagnostics are: a tree of
// values for every symbol of a long script would take many times the script's size.

void append_symbol_text(std::string& into, const Outline& outline, const OutlineEntry& entry) {
    // Writes an entry with all that lies under it by calling itself for each child. outline_of
    // builds at most three levels (area, airport, station), so the depth does not grow with the
    // script.
    into += "{\"children\":[";
    for (std::size_t k = 0; k < entry.children.size(); ++k) {
        if (k > 0) into += ',';
        append_symbol_text(into, outline, outline.entries[entry.children[k]]);
    }
    into += ']';
    // Names come from the script's bytes, so they go through dumped, which escapes them and
    // replaces what is not UTF-8.
    if (!entry.detail.empty()) into += ",\"detail\":" + dumped(entry.detail);
    into += ",\"kind\":" + std::to_string(static_cast<int>(entry.kind));
    into += ",\"name\":" + dumped(entry.name);
    into += ",\"range\":";
    // The protocol wants selectionRange to lie inside range. It does, because the range starts as
    // the line's own span and is only widened.
    append_range_text(into, entry.first_line, entry.first_begin, entry.last_line, entry.last_end);
    into += ",\"selectionRange\":";
    append_range_text(into, entry.line, entry.begin, entry.line, entry.end);
    into += '}';
}

// The body is written in place behind what out holds, and its header put in front of
// it once its length is known: the body is never copied whole.
void send_symbols(std::string& out, const json& id, const OpenDocument& document) {
    // Marks where this message begins, as out may already hold others; both the length and the
    // header's place are taken from it.
    const std::size_t start = out.size();
    out += "{\"id\":" + dumped(id) + ",\"jsonrpc\":\"2.0\",\"result\":[";
    {
        // The inner block ends the outline's life before the header is inserted.
        const Outline outline = outline_of(document.text);
        // Room for the usual entry: the pages not written to are never taken, and the body
        // is not copied as it grows.
        constexpr std::size_t usual_symbol_bytes = 320;
        // The extra 64 bytes are for the closing brackets and the header, so that inserting it
        // need not move the text to a new buffer.
        out.reserve(out.size() + outline.entries.size() * usual_symbol_bytes + 64);
        for (std::size_t k = 0; k < outline.top.size(); ++k) {
            if (k > 0) out += ',';
            append_symbol_text(out, outline, outline.entries[outline.top[k]]);
        }
    }
    out += "]}";
    // The length is worked out before the insertion, so it covers the body alone, as the header
    // must state it.
    out.insert(start, "Content-Length: " + std::to_string(out.size() - start) + "\r\n\r\n");
}

// The lines that a formatting request may change: a range takes in the lines it
// touches, but not the line where it ends at the line's start (a selection of whole
// lines ends there); no range, every line.
std::optional<FormatLines> lines_to_format(const json* params) {
    const json* range = member(params, "range");
    if (range == nullptr) return FormatLines{};
    auto start = position_member(range, "start");
    auto end = position_member(range, "end");
    if (!start || !end) return std::nullopt;
    // The ends are put in order by line only, which is enough here, as whole lines are formatted.
    if (end->line < start->line) std::swap(start, end);
    const bool ends_at_line_start = end->line > start->line && end->character <= 0;
    return FormatLines{start->line, ends_at_line_start ? end->line - 1 : end->line};
}

// Called by format_lines for each edit, with the output string as its context. The edits are
// appended as they come, and no list of them is kept.
void append_edit_text(void* context, const FormatEdit& edit) {
    std::string& into = *static_cast<std::string*>(context);
    // The last character tells whether this is the first edit: the caller has just written "[",
    // and an edit ends in "}". Nothing else may be appended between the bracket and the first
    // edit.
    if (into.back() != '[') into += ',';
    into += "{\"newText\":" + dumped(edit.text) + ",\"range\":";
    const auto line = static_cast<std::size_t>(edit.line);
    append_range_text(into, line, edit.begin, line, edit.end);
    into += '}';
}

// The edits of formatting and rangeFormatting, none when formatting is off (it is not
// offered then). They are written as JSON text directly, as the outline is: every line
// of a long script may have one.
void send_formatting(std::string& out, const json& id, const ServerState& state,
                     const OpenDocument& document, const json* params) {
    const std::optional<FormatLines> lines = lines_to_format(params);
    // The range is judged before the setting, so a malformed one gets the same error whether
    // formatting is on or off.
    if (!lines) return send_error(out, id, invalid_params, "no range");
    if (!state.formatting) return send_result(out, id, json::array());
    const std::size_t start = out.size();
    out += "{\"id\":" + dumped(id) + ",\"jsonrpc\":\"2.0\",\"result\":[";
    format_lines(document.text, *lines, FormatEditSink{append_edit_text, &out});
    out += "]}";
    out.insert(start, "Content-Length: " + std::to_string(out.size() - start) + "\r\n\r\n");
}

// The requests on a document at a position, documentSymbol and formatting.
void document_request(ServerState& state, const std::string& method, const json& id,
                      const json* params, std::string& out) {
    const std::string* uri = string_member(member(params, "textDocument"), "uri");
    if (uri == nullptr) return send_error(out, id, invalid_params, "no textDocument.uri");
    // Not finding the document is no error: each branch below answers with null, or with an empty
    // list for code actions. The parameters a branch needs are still checked first.
    const auto found = state.documents.find(*uri);
    if (method == "textDocument/documentSymbol")
        return found == state.documents.end() ? send_result(out, id, nullptr)
                                              : send_symbols(out, id, found->second);
    if (method == "textDocument/formatting" || method == "textDocument/rangeFormatting")
        return found == state.documents.end()
                   ? send_result(out, id, nullptr)
                   : send_formatting(out, id, state, found->second, params);
    if (method == "textDocument/codeAction") {
        const json* range = member(params, "range");
        const auto start = position_member(range, "start");
        const auto end = position_member(range, "end");
        if (!start || !end) return send_error(out, id, invalid_params, "no range");
        return found == state.documents.end()
                   ? send_result(out, id, json::array())
                   : send_result(out, id,
                                 code_action_result(*uri, found->second, TextRange{*start, *end}));
    }
    const std::optional<TextPosition> position = position_member(params, "position");
    if (!position) return send_error(out, id, invalid_params, "no position");
    if (found == state.documents.end()) return send_result(out, id, nullptr);
    if (method == "textDocument/hover")
        return send_result(out, id, hover_result(found->second, *position));
    if (method == "textDocument/completion")
        return send_result(out, id, completion_result(found->second, *position));
    // What is left is signatureHelp, which is not tested by name. A method added to
    // is_document_request therefore needs its own branch above, or it would be answered as
    // signature help.
    send_result(out, id, signature_result(found->second, *position));
}

bool is_document_request(const std::string& method) {
    return method == "textDocument/hover" || method == "textDocument/completion" ||
           method == "textDocument/signatureHelp" || method == "textDocument/documentSymbol" ||
           method == "textDocument/formatting" || method == "textDocument/rangeFormatting" ||
           method == "textDocument/codeAction";
}

void handle_request(ServerState& state, const std::string& method, const json& id,
                    const json* params, std::string& out, std::string& log) {
    // The order of the tests matters: initialize has to come before the test for an initialized
    // server, which would refuse it, and shutdown after it. A second initialize is refused without
    // touching the settings.
    if (method == "initialize") {
        if (state.initialized)
            return send_error(out, id, invalid_request, "initialize was sent twice");
        state.initialized = true;
        // Here the warnings stand directly in the options. No check follows, as no document can be
        // open before initialize.
        read_warning_options(member(params, "initializationOptions"), state.warning_options, log);
        const json* asks =
            member(member(member(params, "capabilities"), "workspace"), "configuration");
        state.asks_configuration = asks != nullptr && asks->is_boolean() && asks->get<bool>();
        state.formatting = formatting_asked(params);
        return send_result(out, id, initialize_result(state.formatting));
    }
    if (!state.initialized)
        return send_error(out, id, server_not_initialized, "the server is not initialized yet");
    if (state.shut_down)
        return send_error(out, id, invalid_request, "the server has been shut down");
    if (method == "shutdown") {
        // From here on requests are refused and notifications dropped; exit is still taken, in
        // handle_body.
        state.shut_down = true;
        return send_result(out, id, nullptr);
    }
    if (is_document_request(method)) return document_request(state, method, id, params, out);
    send_error(out, id, method_not_found, "no such method");
}

void handle_notification(ServerState& state, const std::string& method, json* params,
                         std::string& out, std::string& log) {
    // A notification has no id and so gets no answer, not even an error: one that comes too early
    // or too late is dropped in silence.
    if (!state.initialized || state.shut_down) return;
    if (method == "textDocument/didOpen") return did_open(state, params, out, log);
    if (method == "textDocument/didChange") return did_change(state, params, out, log);
    if (method == "textDocument/didClose") return did_close(state, params, out, log);
    if (method == "workspace/didChangeConfiguration")
        return did_change_configuration(state, params, out, log);
    // The settings are asked for at this point because the protocol does not let a server send
    // requests before it has answered initialize.
    if (method == "initialized" && state.asks_configuration) return ask_configuration(out);
    // $/cancelRequest and every notification the server does not know.
}

// The body is let go once it is parsed.
void handle_body(ServerState& state, std::string& body, std::string& out, std::string& log) {
    // The last argument turns exceptions off: malformed text gives a discarded value, which is
    // tested below.
    json message = json::parse(body.begin(), body.end(), nullptr, false);
    // Swapping with an empty string frees the buffer, where clear would keep it. A long document
    // is thus not held both as raw text and as parsed value.
    std::string().swap(body);
    if (message.is_discarded()) {
        log += "a message that is no JSON: answered with a parse error\n";
        return send_error(out, nullptr, parse_error, "the message is no JSON");
    }
    const json* id = member(&message, "id");
    // An id of null or with a fraction part is refused too. The answer carries a null id, as there
    // is none that could be repeated.
    if (id != nullptr && !id->is_string() && !id->is_number_integer())
        return send_error(out, nullptr, invalid_request, "the id is neither a number nor a string");
    const std::string* method = string_member(&message, "method");
    if (method == nullptr) {
        // A response to the server carries a result or an error: the answer to its
        // request for the settings is taken, any other read past.
        if (id != nullptr &&
            (member(&message, "result") != nullptr || member(&message, "error") != nullptr)) {
            // The answer is compared by the id that ask_configuration sent, and taken only while
            // the server is in service.
            if (id->is_string() && id->get_ref<const std::string&>() == configuration_request_id &&
                state.initialized && !state.shut_down)
                take_configuration(state, member(&message, "result"), out, log);
            return;
        }
        // Reached also by JSON that is no object, such as a list: member finds nothing in it.
        return send_error(out, id != nullptr ? *id : json(nullptr), invalid_request,
                          "the message is no request or notification");
    }
    // Not const, because did_open moves the text out of it. The id and method pointers refer to
    // the same message, which lives until this function returns.
    json* params = changeable_member(&message, "params");
    // Taken before requests and notifications are told apart, so it works in any state, even
    // before initialize. The status is 0 only when shutdown came first.
    if (*method == "exit") {
        state.exited = true;
        state.exit_status = state.shut_down ? 0 : 1;
        return;
    }
    if (id != nullptr) return handle_request(state, *method, *id, params, out, log);
    handle_notification(state, *method, params, out, log);
}

void write_log(const ServerOutput& output, const std::string& log) {
    if (output.log == nullptr) return;
    // Hands the log over line by line, without the breaks. Each text put into log has to end in a
    // line break: find would otherwise give npos, and npos + 1 is 0, which starts the log again
    // from its beginning.
    std::size_t at = 0;
    while (at < log.size()) {
        const std::size_t end = log.find('\n', at);
        output.log(output.context, std::string_view(log).substr(at, end - at));
        at = end + 1;
    }
}

} // namespace

void handle_message(ServerState& state, IncomingMessage& message, std::string& out,
                    std::string& log) {
    // A malformed header or an oversized body is answered with a null id, since no id was read,
    // and the loop in serve goes on to the next message.
    switch (message.status) {
    case MessageStatus::message:
        return handle_body(state, message.body, out, log);
    case MessageStatus::bad_header:
        log += "a message with a malformed header: answered with a parse error\n";
        return send_error(out, nullptr, parse_error, "the message's header is malformed");
    case MessageStatus::too_large:
        log += "a body of " + std::to_string(message.length) + " bytes, over the limit of " +
               std::to_string(body_limit) + ": read past\n";
        return send_error(out, nullptr, invalid_request, "the message is too large");
    case MessageStatus::end:
        return;
    }
}

int serve(ByteSource& source, const ServerOutput& output) {
    ServerState state;
    std::string out, log;
    for (;;) {
        // Messages are handled one at a time and to the end, so answers go out in the order of the
        // requests and the state needs no lock.
        IncomingMessage message = read_message(source);
        // The input ended without an exit message; the status follows the same rule as for exit.
        if (message.status == MessageStatus::end) return state.shut_down ? 0 : 1;
        // Clearing keeps the buffers' memory for the next message.
        out.clear();
        log.clear();
        handle_message(state, message, out, log);
        write_log(output, log);
        // Notifications often leave nothing to send, and then nothing is written. A failed write
        // ends the server with status 1, as no further answer could reach the client.
        if (!out.empty() && !output.write(output.context, out)) return 1;
        if (state.exited) return state.exit_status;
    }
}
