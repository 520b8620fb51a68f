// veskar-lsp: the message reader, the positions of the protocol, the values a hover
// shows, and whole exchanges with the server as a client drives it.
#include "lsp/completion.h"
#include "lsp/hover.h"
#include "lsp/message_io.h"
#include "lsp/outline.h"
#include "lsp/server.h"
#include "lsp/text_document.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The length counts the bytes of the body, not its characters, so bodies with UTF-8 beyond ASCII
// are framed right. For "{}" the result is "Content-Length: 2", two CRLF pairs and the two bytes.
std::string message(const std::string& body) {
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// What one run of the server leaves behind. The callbacks append to framing and log while serve is
// running; bodies is filled only afterwards, when run_exchange reads framing back. The status
// starts at -1, which is neither of the values 0 and 1 that the tests expect from serve.
struct Exchange {
    int status = -1;
    std::vector<std::string> bodies; // what the server wrote, one body each
    std::string framing;             // the whole output
    std::string log;
};

// The context must be the Exchange that run_exchange hands to serve. Bytes are appended in the
// order they come, so it does not matter in how many pieces the server writes a message. The
// result true tells the server that the write succeeded.
bool append_output(void* context, std::string_view bytes) {
    static_cast<Exchange*>(context)->framing.append(bytes);
    return true;
}

// The server's lines come without a line feed. One is added here, so that a test can compare the
// whole log as one text.
void append_log(void* context, std::string_view line) {
    auto& exchange = *static_cast<Exchange*>(context);
    exchange.log.append(line);
    exchange.log += '\n';
}

// Runs the server on the input and splits what it wrote into its bodies.
Exchange run_exchange(const std::string& input) {
    Exchange exchange;
    MemoryInput memory{input};
    // The source keeps a bare pointer to memory, so memory has to live until serve has returned.
    const auto source = std::make_unique<ByteSource>();
    source->read = read_memory;
    source->context = &memory;
    // One Exchange is the context of both callbacks, each of which casts it back. The pointer
    // stays valid because serve is done with it before this function returns.
    exchange.status = serve(*source, ServerOutput{append_output, append_log, &exchange});
    // The server's output goes through the same reader as a client's input. Reading begins only
    // now, when framing is complete and no longer grows.
    MemoryInput written{exchange.framing};
    const auto reread = std::make_unique<ByteSource>();
    reread->read = read_memory;
    reread->context = &written;
    for (;;) {
        IncomingMessage body = read_message(*reread);
        // Any status but message ends the loop, a malformed header as well as the end of the
        // output. A badly framed answer therefore shows up as too few bodies, which is why the
        // tests check their number before they index them.
        if (body.status != MessageStatus::message) break;
        exchange.bodies.push_back(body.body);
    }
    return exchange;
}

// These constants are built by message() when the program starts, in the order they stand here.
// The id 1 comes back in initialize_answer.
const std::string initialize =
    message(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
// A notification: it has no id, so the server writes no answer, and it adds nothing to the number
// of bodies a test expects.
const std::string initialized = message(R"({"jsonrpc":"2.0","method":"initialized","params":{}})");
const std::string shutdown = message(R"({"jsonrpc":"2.0","id":99,"method":"shutdown"})");
const std::string exit_message = message(R"({"jsonrpc":"2.0","method":"exit"})");
// Only the front of the answer: it stops at the opening quote of the version's value, so the
// comparison holds for any version. Answers are compared as text, which works because the server
// writes the keys of each object in alphabetical order. A change of 2 is the protocol's
// incremental synchronization, the kind of change that AWholeExchange sends.
const std::string initialize_answer =
    R"({"id":1,"jsonrpc":"2.0","result":{"capabilities":{"codeActionProvider":{"codeActionKinds":)"
    R"(["quickfix"]},"completionProvider":{"resolveProvider":false},)"
    R"("documentSymbolProvider":true,"hoverProvider":true,"positionEncoding":"utf-16",)"
    R"("signatureHelpProvider":{"triggerCharacters":[" ","\t"]},"textDocumentSync":{"change":2,)"
    R"("openClose":true}},"serverInfo":{"name":"veskar-lsp","version":")";
const std::string shutdown_answer = R"({"id":99,"jsonrpc":"2.0","result":null})";

// The params go into the message as they are, so they must be a complete JSON value, such as "{}"
// or "null". The method is not escaped either.
std::string request(int id, const std::string& method, const std::string& params) {
    return message(R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":")" + method +
                   R"(","params":)" + params + "}");
}

// Gives the complete params of a request about a position. Line and character count from zero, the
// character in UTF-16 units, and the uri is the one that open_document uses.
std::string at_position(int line, int character) {
    return R"({"textDocument":{"uri":"file:///s.vsk"},"position":{"line":)" + std::to_string(line) +
           R"(,"character":)" + std::to_string(character) + "}}";
}

// The text is put between the quotes unchanged, so the caller escapes it for JSON: a line end is
// written "\\n" in the C++ source. The version 1 comes back in the diagnostics that the server
// publishes for the document.
std::string open_document(const std::string& escaped_text) {
    return message(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":)"
                   R"({"uri":"file:///s.vsk","languageId":"veskar","version":1,"text":")" +
                   escaped_text + R"("}}})");
}

// The id is JSON text, not a number, because an error about a message whose id could not be read
// is answered with the id null. The text is not escaped and must hold no quote or backslash.
std::string error_answer(const std::string& id, int code, const std::string& text) {
    return R"({"error":{"code":)" + std::to_string(code) + R"(,"message":")" + text +
           R"("},"id":)" + id + R"(,"jsonrpc":"2.0"})";
}

} // namespace

TEST(LspMessages, ReadsHeadersInAnyOrderAndCase) {
    // The first header has an unrelated field, a name in lower case and two blanks before the
    // number; the second ends its lines with bare line feeds. The bodies follow each other without
    // a separator of their own, so a reader that took one byte too many or too few of the first
    // would fail on the second.
    const std::string input = "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\n"
                              "content-length:  2\r\n\r\n{}"
                              "\r\n" // a blank line between messages is read past
                              "CONTENT-LENGTH: 3\n\n[1]";
    MemoryInput memory{input};
    const auto source = std::make_unique<ByteSource>();
    source->read = read_memory;
    source->context = &memory;
    IncomingMessage first = read_message(*source);
    EXPECT_EQ(first.status, MessageStatus::message);
    EXPECT_EQ(first.body, "{}");
    IncomingMessage second = read_message(*source);
    EXPECT_EQ(second.status, MessageStatus::message);
    EXPECT_EQ(second.body, "[1]");
    // An input that ends between two messages gives the same status as one that ends inside a
    // message.
    EXPECT_EQ(read_message(*source).status, MessageStatus::end);
}

TEST(LspMessages, MalformedHeadersAndHugeBodiesAreReadPast) {
    struct Case {
        const char* what;
        std::string header;
        MessageStatus status;
    };
    // The overlong line is followed by a valid Content-Length, and the whole header still counts
    // as malformed. The bad headers have no body behind them, while the case over the body limit
    // really brings its body_limit + 1 bytes, so the reader has to consume them to find the next
    // message.
    const Case cases[] = {
        {"no length", "Content-Type: x\r\n\r\n", MessageStatus::bad_header},
        {"no number", "Content-Length: twelve\r\n\r\n", MessageStatus::bad_header},
        {"a sign", "Content-Length: -2\r\n\r\n", MessageStatus::bad_header},
        {"no colon", "Content-Length 2\r\n\r\n", MessageStatus::bad_header},
        {"a line over the limit",
         "X-Long: " + std::string(header_line_limit, 'x') + "\r\nContent-Length: 0\r\n\r\n",
         MessageStatus::bad_header},
        {"a body over the limit",
         "Content-Length: " + std::to_string(body_limit + 1) + "\r\n\r\n" +
             std::string(body_limit + 1, ' '),
         MessageStatus::too_large},
    };
    for (const Case& test : cases) {
        // A good message stands directly behind each bad one. The second read below finds it only
        // if the first stopped exactly at the end of the bad message.
        const std::string input = test.header + message("{}");
        MemoryInput memory{input};
        const auto source = std::make_unique<ByteSource>();
        source->read = read_memory;
        source->context = &memory;
        EXPECT_EQ(read_message(*source).status, test.status) << test.what;
        const IncomingMessage next = read_message(*source);
        EXPECT_EQ(next.status, MessageStatus::message) << test.what;
        EXPECT_EQ(next.body, "{}") << test.what;
    }
}

// The input breaks off inside a header line, inside a body with 2 of its 10 bytes there, and
// before the blank line that ends a header. The last length has 23 digits and fits no 64-bit
// number; only three bytes follow it, so the result is the end of the input and not too_large.
TEST(LspMessages, InputEndingInsideAMessageEndsTheReader) {
    for (const std::string input :
         {"Content-Len", "Content-Length: 10\r\n\r\n{}", "Content-Length: 10\r\n",
          "Content-Length: 99999999999999999999999\r\n\r\nabc"}) {
        MemoryInput memory{input};
        const auto source = std::make_unique<ByteSource>();
        source->read = read_memory;
        source->context = &memory;
        EXPECT_EQ(read_message(*source).status, MessageStatus::end) << input;
    }
}

TEST(LspPositions, Utf16UnitsOfEveryKindOfByte) {
    struct Case {
        const char* what;
        std::string text;
        std::int64_t units;
    };
    // A valid sequence of up to three bytes is one unit and one of four bytes is two; each byte
    // that belongs to no valid sequence is one unit. So four bytes give 2 for U+1F600 but 4 above
    // U+10FFFF. The mark's literal is split before the "a" because that letter is a hexadecimal
    // digit and would otherwise become part of the escape.
    const Case cases[] = {
        {"ASCII", "abc", 3},
        {"two bytes", "\xC3\xA9", 1},              // U+00E9
        {"three bytes", "\xE2\x82\xAC", 1},        // U+20AC
        {"four bytes", "\xF0\x9F\x98\x80", 2},     // U+1F600, a surrogate pair
        {"a lone continuation", "\x80", 1},        // invalid: one unit a byte
        {"a cut sequence", "\xE2\x82", 2},         // two invalid bytes
        {"an overlong form", "\xC0\xAF", 2},       // invalid lead, then a continuation
        {"a surrogate", "\xED\xA0\x80", 3},        // no UTF-8 for U+D800
        {"above U+10FFFF", "\xF4\x90\x80\x80", 4}, // every byte its own unit
        {"a BOM",
         "\xEF\xBB\xBF"
         "a",
         2},
    };
    for (const Case& test : cases)
        EXPECT_EQ(utf16_units(test.text), test.units) << test.what;
}

TEST(LspPositions, OffsetsOfPositionsAcrossLineEnds) {
    // The bytes lie as follows: "a" at 0, the two-byte character at 1, "b" at 3, CRLF at 4 and 5,
    // "x" at 6, the four-byte character at 7, "y" at 11, the lone carriage return at 12, "last"
    // from 13, the line feed at 17. The text ends at 18. The literal is split before "b", which is
    // a hexadecimal digit.
    const std::string text = "a\xC3\xA9"
                             "b\r\nx\xF0\x9F\x98\x80y\rlast\n";
    struct Case {
        TextPosition position;
        std::size_t offset;
    };
    const Case cases[] = {
        {{0, 0}, 0},
        {{0, 1}, 1},
        {{0, 2}, 3},
        {{0, 3}, 4},
        {{0, 99}, 4}, // past the end:
                      // before \r\n
        {{1, 0}, 6},
        {{1, 1}, 7},
        {{1, 2}, 7}, // inside the pair: its start
        {{1, 3}, 11},
        {{1, 4}, 12},
        {{2, 0}, 13},
        {{2, 4}, 17},
        {{3, 0}, 18},
        {{4, 0}, 18},
        {{-1, 5}, 0},
        {{0, -3}, 0},
    };
    for (const Case& test : cases)
        EXPECT_EQ(offset_of(text, test.position), test.offset)
            << test.position.line << ":" << test.position.character;
}

TEST(LspPositions, IncrementalChangesReplaceTheirRange) {
    std::string text = "LOC_AREA Old\nNDB 40 0 0 0 344.5 ABC x\n";
    replace_range(text, {{0, 9}, {0, 12}}, "N\xC3\xA9w");
    EXPECT_EQ(text, "LOC_AREA N\xC3\xA9w\nNDB 40 0 0 0 344.5 ABC x\n");
    replace_range(text, {{1, 0}, {0, 12}}, "_"); // the ends out of order
    EXPECT_EQ(text, "LOC_AREA N\xC3\xA9w_NDB 40 0 0 0 344.5 ABC x\n");
    replace_range(text, {{5, 0}, {9, 9}}, "OM 1 2 3\n"); // past the end: appended
    EXPECT_EQ(text, "LOC_AREA N\xC3\xA9w_NDB 40 0 0 0 344.5 ABC x\nOM 1 2 3\n");
}

TEST(LspHover, StoredValuesOfEveryKind) {
    struct Case {
        const char* line;
        std::size_t column;
        const char* stored; // the hover's last line
    };
    // Some values can be worked out by hand. 51:28:39 is 51 + 28/60 + 39/3600 = 51.4775. A heading
    // of 90 is a quarter of 65536. Runway 137 is 2 * 64 + 9: number 9 in the low six bits, side R
    // above them; 82 is 64 + 18 and 228 is 192 + 36. NAV channels count steps of 0.05 MHz from
    // 108.00, so 113.60 is 5.60 / 0.05 = 112. Half of -7 is cut to -3, which is 256 - 3 = 253 in
    // eight bits.
    const Case cases[] = {
        {"LOC_AIRPORT 51:28:39 -0:27:41 24.5 90 1850 0950 270 0 0 X", 14,
         "Stored: 51.477500 degrees north = 732252566 units of 1/128 m"},
        {"LOC_AIRPORT 51:28:39 -0:27:41 24.5 90 1850 0950 270 0 0 X", 22,
         "Stored: 0.461389 degrees west = -5504583 units (2^30 to 90 degrees)"},
        {"LOC_AIRPORT 51:28:39 -0:27:41 24.5 90 1850 0950 270 0 0 X", 31,
         "Stored: 24.500000 m = 6272/256 m"},
        {"LOC_AIRPORT 51:28:39 -0:27:41 24.5 90 1850 0950 270 0 0 X", 35,
         "Stored: 90.000000 degrees = 16384/65536 of a circle"},
        {"LOC_AIRPORT 51:28:39 -0:27:41 24.5 90 1850 0950 270 0 0 X", 40,
         "Stored: 0x1850 = COM 118.50 MHz"},
        {"LOC_AIRPORT 51:28:39 -0:27:41 24.5 90 1850 0950 270 0 0 X", 45,
         "Stored: 0x0950 = NAV 109.50 MHz"},
        {"LOC_AIRPORT 0 0 0 0 0 1A50 0 0 0 X", 20, "Stored: 0x0000: none"},
        {"LOC_AIRPORT 0 0 0 0 0 1A50 0 0 0 X", 23, "Stored: 0x1A50: not a decimal frequency"},
        {"RUNWAY 100 0 0 0 0 12000 150 0 137", 32, "Stored: 137: 09R/27L"},
        {"RUNWAY 100 0 0 0 0 12000 150 0 82", 32, "Stored: 82: 18L/36R"},
        {"RUNWAY 100 0 0 0 0 12000 150 0 228", 32, "Stored: 228: 36C/18C"},
        {"RUNWAY 100 0 0 0 0 12000 150 0 64", 32,
         "Stored: 64: number 0, which is no runway number (1..36)"},
        {"RUNWAY 100 0 0 0 0 12000 150 0 393", 32, "Stored: 137 (the low 8 bits of 393): 09R/27L"},
        {"RUNWAY 100 0 0 0 0 70000 150", 22,
         "Stored: 4464 in a signed 16-bit field (the low 16 bits of 70000)"},
        {"RUNWAY 100 0 0 0 0 1 150 1f 1 1 1 12", 25, "Stored: 0x1F = 31 in an 8-bit field"},
        {"RUNWAY 100 0 0 0 0 1 150 1f 1 1 1 12", 35, "Stored: the digit values 1, 2, 0"},
        {"VOR 40 0 0 0 -2 113.60", 18, "Stored: NAV channel 112, 113.60 MHz, a VOR channel"},
        {"ILS 40 0 0 0 -2 109.50 0 X Y 90 3", 18,
         "Stored: NAV channel 30, 109.50 MHz, a localizer channel"},
        {"VOR 40 0 0 0 -2 99", 17, "Stored: 99.00 MHz is on no NAV channel"},
        {"ILS 40 0 0 0 -2 109.50 0 X Y 90 3", 33,
         "Stored: 3.000000 degrees = 6859 in a 16-bit field (131072 times the sine)"},
        {"VOR 40 0 0 0 -2 113.60 1 LONDON_X LONDON_VOR_THAT_IS_FAR_TOO_LONG", 40,
         "Stored: \"LONDON VOR THAT IS FAR T\", blank-filled to 24 characters; cut from 31"},
        {"VOR 40 0 0 0 -2 113.60 1 LONDON_X", 26,
         "Stored: \"LONDO\", blank-filled to 5 characters; cut from 8"},
        {"NDB 40 0 0 0 344.5 ABC", 15, "Stored: 0x0344 and 5 tenths = 344.5 kHz"},
        {"ATIS 15 0 0 126.85", 14, "Stored: 0x2685 = COM 126.85 MHz"},
        {"ATIS 15 0 0 126.85", 5, "Stored: 7 in an 8-bit field, the half of 15"},
        {"ATIS -7 0 0 126.85", 5, "Stored: 253 (-3 read signed) in an 8-bit field, the half of -7"},
        {"SYNTH 3 -1", 9, "Stored: 65535 (-1 read signed) in a 16-bit field"},
    };
    for (const Case& test : cases) {
        // The column is an offset into the line from zero and may point at any character of the
        // token, not only at its first.
        const auto hover = hover_at(test.line, test.column);
        ASSERT_TRUE(hover.has_value()) << test.line << " @" << test.column;
        // The stored value is the last line of the hover. For a text of a single line rfind gives
        // npos, and adding 1 wraps that to 0, so the whole text is compared.
        EXPECT_EQ(hover->text.substr(hover->text.rfind('\n') + 1), test.stored)
            << test.line << " @" << test.column;
    }
}

TEST(LspHover, KeywordsParametersAndTheRest) {
    // The line is indented and the keyword is in mixed case; the hover shows the directive in
    // upper case. The span is half open and excludes the indentation: the 11 characters from 2 up
    // to 13.
    const auto keyword = hover_at("  loc_Airport 1", 4);
    ASSERT_TRUE(keyword.has_value());
    EXPECT_EQ(keyword->text, "LOC_AIRPORT lat lon alt heading com nav1 course1 nav2 course2 name");
    EXPECT_EQ(keyword->span.begin, 2u);
    EXPECT_EQ(keyword->span.end, 13u);
    // Column 18 is the "9", the fifth parameter. Without documentation the hover still gives the
    // parameter's place, the kind of value it takes and what is stored.
    const auto undocumented = hover_at("ATIS 1 0 0 126.85 9", 18);
    ASSERT_TRUE(undocumented.has_value());
    EXPECT_EQ(undocumented->text,
              "p5: parameter 5 (decimal integer), parameter 5 of ATIS, undocumented\n"
              "Not documented.\n"
              "Stored: 9 in an 8-bit field");
    const auto extra = hover_at("IM 1 2 3 4", 9);
    ASSERT_TRUE(extra.has_value());
    EXPECT_EQ(extra->text, "A token behind the last parameter of IM, which takes 3");
    // These give no hover at all, rather than an empty one: a word inside a comment, a keyword
    // that is not in the language, and the second of two blanks.
    EXPECT_FALSE(hover_at("LOC_AREA x ! a comment", 15).has_value());
    EXPECT_FALSE(hover_at("NOT_A_KEYWORD 1", 1).has_value());
    EXPECT_FALSE(hover_at("NDB  40", 4).has_value()); // between tokens
}

TEST(LspCompletion, KeywordsInTheCaseBegunWithTheirParameters) {
    // The two letters typed are in lower case, so label and snippet follow in lower case, while
    // the detail keeps the directive's own form. LOC_AREA comes before LOC_AIRPORT, so the order
    // is not alphabetical.
    const auto lower = keyword_completions("  lo", 4);
    ASSERT_EQ(lower.size(), 2u);
    EXPECT_EQ(lower[0].label, "loc_area");
    EXPECT_EQ(lower[0].snippet, "loc_area ${1:name}");
    EXPECT_EQ(lower[1].label, "loc_airport");
    EXPECT_EQ(lower[1].detail,
              "LOC_AIRPORT lat lon alt heading com nav1 course1 nav2 course2 name");
    // Only a prefix all in lower case gives lower case; "Mm" is completed as "MM". The elev at the
    // end shows that each parameter becomes a numbered place of the snippet.
    const auto mixed = keyword_completions("Mm", 2);
    ASSERT_EQ(mixed.size(), 1u);
    EXPECT_EQ(mixed[0].snippet, "MM ${1:lat} ${2:lon} ${3:elev}");
    EXPECT_EQ(keyword_completions("", 0).size(), 14u); // every row of the language table
    // The keyword ends at column 3 and the cursor stands in the first parameter, where no keyword
    // can begin.
    EXPECT_TRUE(keyword_completions("NDB 4", 5).empty());
    EXPECT_TRUE(keyword_completions("! N", 3).empty());
}

TEST(LspCompletion, SignatureFollowsTheCursor) {
    struct Case {
        const char* line;
        std::size_t column;
        int parameter; // -1: no help
    };
    // The parameter counts from zero and depends on what stands before the cursor. Directly behind
    // "40" the help still shows parameter 0; one blank further it shows 1, whether or not a token
    // follows. NDB takes 7 parameters, so 6 is the last index, and a blank behind the seventh
    // token ends the help. So does a comment.
    const Case cases[] = {
        {"NDB", 3, -1},
        {"NDB ", 4, 0},
        {"NDB 40", 6, 0},
        {"NDB 40 ", 7, 1},
        {"NDB 40  51", 7, 1},
        {"NDB 40 51 0", 4, 0},
        {"NDB 1 2 3 4 5 6 7", 17, 6},
        {"NDB 1 2 3 4 5 6 7 ", 18, -1},
        {"XYZ 1", 5, -1},
        {"NDB 1 ! 2", 9, -1},
    };
    for (const Case& test : cases) {
        const SignatureAt at = signature_at(test.line, test.column);
        // The parameter counts only when there is a directive; without one the result is taken as
        // -1, whatever the field holds.
        EXPECT_EQ(at.directive == nullptr ? -1 : at.parameter, test.parameter)
            << test.line << " @" << test.column;
    }
}

TEST(LspOutline, StationsGoUnderTheNearestAirport) {
    // The airports lie at latitudes 50 and 40 on longitude 10. The IM at 45.1 is 4.9 degrees from
    // the north one and 5.1 from the south one. The station at 49, -170 is on the opposite
    // meridian, so the shortest way goes over the pole: 180 - 49 - 50 = 81 degrees to the north
    // airport and 91 to the south one. Comparing bare longitudes would not show this.
    const std::string script = "LOC_AREA Somewhere\n"
                               "LOC_AIRPORT 50 10 0 0 0 0 0 0 0 North_Field\n"
                               "LOC_AIRPORT 40 10 0 0 0 0 0 0 0 South_Field\n"
                               "NDB 40 41 10 0 344 S\n"         // near the south
                               "VOR 40 49 10.5 0 0 113.6 0 N\n" // near the north
                               "IM 45.1 10\n"                   // a little nearer the north
                               "NDB 40 49 -170 0 344 FAR\n" // across the globe: still the nearest
                               "SYNTH 2 7\n"
                               "BLOCK 1 0 0 0 0\n"
                               "BLOCK 2 0 0 0 0\n";
    const Outline outline = outline_of(script);
    // An entry keeps its children as indices into outline.entries, not as entries of its own. The
    // lambda does not check k, so each number of children is asserted before one of them is
    // fetched.
    auto child = [&](const OutlineEntry& parent, std::size_t k) -> const OutlineEntry& {
        return outline.entries[parent.children[k]];
    };
    ASSERT_EQ(outline.top.size(), 2u);
    const OutlineEntry& area = outline.entries[outline.top[0]];
    EXPECT_EQ(area.name, "Somewhere");
    ASSERT_EQ(area.children.size(), 2u);
    const OutlineEntry& north = child(area, 0);
    EXPECT_EQ(north.name, "North Field");
    ASSERT_EQ(north.children.size(), 3u);
    EXPECT_EQ(child(north, 0).name, "VOR N 113.6");
    EXPECT_EQ(child(north, 1).name, "IM");
    EXPECT_EQ(child(north, 2).name, "NDB FAR 344");
    EXPECT_EQ(north.first_line, 1u);
    EXPECT_EQ(north.last_line, 6u);
    const OutlineEntry& south = child(area, 1);
    ASSERT_EQ(south.children.size(), 1u);
    EXPECT_EQ(child(south, 0).name, "NDB S 344");
    EXPECT_EQ(area.last_line, 6u);
    const OutlineEntry& synth = outline.entries[outline.top[1]];
    EXPECT_EQ(synth.name, "SYNTH 2 row 7");
    ASSERT_EQ(synth.children.size(), 2u);
    EXPECT_EQ(child(synth, 1).name, "BLOCK column 2");
    EXPECT_EQ(synth.last_line, 9u);
}

TEST(LspServer, AWholeExchange) {
    // The double backslashes leave the two characters \n in the message, which the server's JSON
    // reader turns into line ends.
    const std::string text =
        "LOC_AREA Test\\nLOC_AIRPORT 51:28:39 -0:27:41 24 90 1850 0950 270 0 0 Heathrow\\n"
        "RUNWAY 100 51:28:39 -0:27:41 24 90 12000 150 0 137\\n";
    // The range from 9 to 13 is the word "Test". In its place come two characters, the second
    // written as a JSON surrogate pair: three units in six bytes, so the name then ends at
    // character 12.
    const std::string change = message(
        R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":)"
        R"({"uri":"file:///s.vsk","version":2},"contentChanges":[{"range":{"start":{"line":0,"character":9},)"
        R"("end":{"line":0,"character":13}},"text":"\u00c9\ud83d\ude00"}]}})");
    // The answers come in the order of the messages. The initialize request gives one body, the
    // opening and the change one set of diagnostics each, the six requests one answer each and
    // shutdown the last, which makes 1 + 2 + 6 + 1 = 10. The other notifications, initialized and
    // exit, give none. Character 11 of the first hover lies inside the surrogate pair and still
    // finds the name.
    const Exchange exchange = run_exchange(
        initialize + initialized + open_document(text) + change +
        request(2, "textDocument/hover", at_position(0, 11)) +
        request(3, "textDocument/hover", at_position(1, 37)) +
        request(4, "textDocument/completion", at_position(2, 2)) +
        request(5, "textDocument/signatureHelp", at_position(2, 45)) +
        request(6, "textDocument/documentSymbol", R"({"textDocument":{"uri":"file:///s.vsk"}})") +
        request(
            7, "textDocument/codeAction",
            R"({"textDocument":{"uri":"file:///s.vsk"},"range":{"start":{"line":0,"character":0},)"
            R"("end":{"line":2,"character":0}},"context":{"diagnostics":[]}})") +
        shutdown + exit_message);
    EXPECT_EQ(exchange.status, 0);
    ASSERT_EQ(exchange.bodies.size(), 10u);
    EXPECT_EQ(exchange.bodies[0].substr(0, initialize_answer.size()), initialize_answer);
    // The compiler's own diagnostics, as VESKAR --check -W gives them: the error at the
    // RUNWAY line's keyword, the two -Wbounds warnings at line 1, and after the change the
    // -Wencoding warning at its first byte, to the end of its token (three units).
    const std::string runway_error =
        R"({"message":"RUNWAY needs 17 parameters, but 9 are given","range":{"end":{"character":6,)"
        R"("line":2},"start":{"character":0,"line":2}},"severity":1,"source":"VESKAR"})";
    // The two warnings stand in one string because they are always published together here. The
    // quick fixes below need them singly and cut the string at its first "},{", which is the
    // border between the two. The numbers of the SCENERY line agree with half a degree on each
    // side of 51.4775 -0.4614, rounded outward to two decimals.
    const std::string bounds_warnings =
        R"({"code":"bounds","message":"no SCENERY bounds: the file's header holds none (all 0), )"
        R"(and the simulator does not load the scenery; add SCENERY 1 51.98 50.97 0.04 -0.97",)"
        R"("range":{"end":{"character":8,"line":0},"start":{"character":0,"line":0}},"severity":2,)"
        R"("source":"VESKAR"},{"code":"bounds","message":"no LAT_RANGE line: the file's data )"
        R"(blocks hold no latitude band, and the simulator receives no station from them; add )"
        R"(LAT_RANGE 50 52","range":{"end":{"character":8,"line":0},"start":{"character":0,)"
        R"("line":0}},"severity":2,"source":"VESKAR"})";
    // The message counts columns in bytes from 1, the range counts units from 0, so column 10 and
    // character 9 are the same place.
    const std::string encoding_warning =
        R"({"code":"encoding","message":"byte 0xC3 at column 10 is not ASCII","range":{"end":)"
        R"({"character":12,"line":0},"start":{"character":9,"line":0}},"severity":2,)"
        R"("source":"VESKAR"})";
    // The list holds the diagnostics joined by commas, without the brackets. The version must be
    // that of the message that caused the check: 1 for the opening, 2 for the change.
    const auto published = [](const std::string& list, int version) {
        return R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":)"
               R"({"diagnostics":[)" +
               list + R"(],"uri":"file:///s.vsk","version":)" + std::to_string(version) + "}}";
    };
    EXPECT_EQ(exchange.bodies[1], published(runway_error + "," + bounds_warnings, 1));
    EXPECT_EQ(exchange.bodies[2],
              published(encoding_warning + "," + runway_error + "," + bounds_warnings, 2));
    // "É😀" holds three units: the hover's range is in units, the stored name in bytes.
    EXPECT_EQ(
        exchange.bodies[3],
        R"({"id":2,"jsonrpc":"2.0","result":{"contents":{"kind":"plaintext","value":"name: name (name), )"
        R"(parameter 1 of LOC_AREA\nThe region (country or state) of the airports that follow.\n)"
        "Stored: \\\"\xC3\x89\xF0\x9F\x98\x80\\\", blank-filled to 20 characters\"},"
        R"("range":{"end":{"character":12,"line":0},"start":{"character":9,"line":0}}}})");
    EXPECT_EQ(
        exchange.bodies[4],
        R"({"id":3,"jsonrpc":"2.0","result":{"contents":{"kind":"plaintext","value":"com: COM frequency )"
        R"((packed frequency, in MHz), parameter 5 of LOC_AIRPORT\nThe COM frequency, the four digits after )"
        R"(the leading 1 (1850 for 118.50 MHz).\nStored: 0x1850 = COM 118.50 MHz"},"range":{"end":)"
        R"({"character":40,"line":1},"start":{"character":36,"line":1}}}})");
    // The cursor stands behind "RU", and RUNWAY is the only keyword that begins so. An
    // insertTextFormat of 2 marks a snippet, whose numbered places the client steps through, and
    // the kind 14 is the protocol's keyword.
    EXPECT_EQ(
        exchange.bodies[5],
        R"({"id":4,"jsonrpc":"2.0","result":[{"detail":"RUNWAY power lat lon elev heading length width marks )"
        R"(ident surface lights end1 end2 vasi1 angle1 vasi2 angle2","insertText":"RUNWAY ${1:power} ${2:lat} )"
        R"(${3:lon} ${4:elev} ${5:heading} ${6:length} ${7:width} ${8:marks} ${9:ident} ${10:surface} )"
        R"(${11:lights} ${12:end1} ${13:end2} ${14:vasi1} ${15:angle1} ${16:vasi2} ${17:angle2}",)"
        R"("insertTextFormat":2,"kind":14,"label":"RUNWAY"}]})");
    // Only the front is compared, as far as the active parameter; the 60 characters end inside the
    // next key. Character 45 is where the eighth token begins, so the index from zero is 7, the
    // marks.
    EXPECT_EQ(exchange.bodies[6].substr(0, 60),
              R"({"id":5,"jsonrpc":"2.0","result":{"activeParameter":7,"activ)");
    EXPECT_EQ(
        exchange.bodies[7],
        R"({"id":6,"jsonrpc":"2.0","result":[{"children":[{"children":[{"children":[],"detail":)"
        R"("51.4775 -0.4614","kind":8,"name":"RUNWAY 09R/27L","range":{"end":{"character":50,"line":2},)"
        R"("start":{"character":0,"line":2}},"selectionRange":{"end":{"character":50,"line":2},"start":)"
        R"({"character":0,"line":2}}}],"detail":"51.4775 -0.4614","kind":5,"name":"Heathrow","range":)"
        R"({"end":{"character":50,"line":2},"start":{"character":0,"line":1}},"selectionRange":{"end":)"
        R"({"character":62,"line":1},"start":{"character":0,"line":1}}}],"kind":3,"name":")"
        "\xC3\x89\xF0\x9F\x98\x80"
        R"(","range":{"end":{"character":50,"line":2},"start":{"character":0,"line":0}},"selectionRange":)"
        R"({"end":{"character":12,"line":0},"start":{"character":0,"line":0}}}]})");
    // The quick fixes of the warnings there: the lines that -Wbounds asks to add.
    EXPECT_EQ(
        exchange.bodies[8],
        R"({"id":7,"jsonrpc":"2.0","result":[{"diagnostics":[)" +
            bounds_warnings.substr(0, bounds_warnings.find("},{") + 1) +
            R"(],"edit":{"changes":{"file:///s.vsk":[{"newText":"SCENERY 1 51.98 50.97 0.04 )"
            R"(-0.97\n","range":{"end":{"character":0,"line":0},"start":{"character":0,"line":0}}}]}},)"
            R"("isPreferred":true,"kind":"quickfix","title":"Add SCENERY 1 51.98 50.97 0.04 -0.97"},)"
            R"({"diagnostics":[)" +
            bounds_warnings.substr(bounds_warnings.find("},{") + 2) +
            R"(],"edit":{"changes":{"file:///s.vsk":[{"newText":"LAT_RANGE 50 52\n","range":)"
            R"({"end":{"character":0,"line":0},"start":{"character":0,"line":0}}}]}},)"
            R"("isPreferred":true,"kind":"quickfix","title":"Add LAT_RANGE 50 52"}]})");
    EXPECT_EQ(exchange.bodies[9], shutdown_answer);
    // Everything before the first brace is the first message's header. The comparison shows that
    // it holds the length alone, with CRLF line ends, which the bodies cannot show because they
    // were split by a reader that also accepts other forms.
    EXPECT_EQ(exchange.framing.substr(0, exchange.framing.find('{')),
              "Content-Length: " + std::to_string(exchange.bodies[0].size()) + "\r\n\r\n");
}

// A quick fix for the warning under the range asked about, and none elsewhere; new
// settings check the open documents again with the kinds they choose.
TEST(LspServer, QuickFixesAndSettings) {
    const std::string code_action_at = R"({"textDocument":{"uri":"file:///s.vsk"},"range":)"
                                       R"({"start":{"line":0,"character":%d},"end":{"line":0,)"
                                       R"("character":%d}},"context":{"diagnostics":[]}})";
    const auto range_asked = [&](int begin, int end) {
        char text[400];
        std::snprintf(text, sizeof text, code_action_at.c_str(), begin, end);
        return std::string(text);
    };
    // The frequency token covers the characters 37 to 43, so the empty range at 40 lies inside it.
    // The same question is asked again behind the new settings. The change of settings is a
    // notification, but it makes the server publish again, which is the fifth of the seven bodies.
    const Exchange exchange = run_exchange(
        initialize +
        open_document("LOC_AIRPORT 51:28:39 -0:27:41 25 270 118.50 0950 270 1030 270 H") +
        request(2, "textDocument/codeAction", range_asked(40, 40)) +
        request(3, "textDocument/codeAction",
                R"({"textDocument":{"uri":"file:///s.vsk"},"range":{"start":{"line":1,)"
                R"("character":0},"end":{"line":1,"character":0}},"context":{"diagnostics":[]}})") +
        message(R"({"jsonrpc":"2.0","method":"workspace/didChangeConfiguration","params":)"
                R"({"settings":{"veskar":{"warnings":["-Wno-frequency","-Wno-bounds"]}}}})") +
        request(4, "textDocument/codeAction", range_asked(40, 40)) + shutdown + exit_message);
    ASSERT_EQ(exchange.bodies.size(), 7u);
    // The raw strings have the delimiter x because the message holds a closing parenthesis
    // directly before a quote, which would end a plain raw string there.
    const std::string warning =
        R"x({"code":"frequency","message":"COM frequency \"118.50\" is read as 0118: the field )x"
        R"x(takes the four digits after the leading 1 (1850 for 118.50 MHz)","range":{"end":)x"
        R"x({"character":43,"line":0},"start":{"character":37,"line":0}},"severity":2,)x"
        R"x("source":"VESKAR"})x";
    // Searched for and not compared as a whole, since the script has neither SCENERY nor LAT_RANGE
    // and the bounds warnings are published in the same list.
    EXPECT_NE(exchange.bodies[1].find(warning), std::string::npos) << exchange.bodies[1];
    // Just one fix comes back: the bounds warnings are on the same line, but over the keyword,
    // which ends before character 40.
    EXPECT_EQ(exchange.bodies[2],
              R"({"id":2,"jsonrpc":"2.0","result":[{"diagnostics":[)" + warning +
                  R"(],"edit":{"changes":{"file:///s.vsk":[{"newText":"1850","range":{"end":)"
                  R"({"character":43,"line":0},"start":{"character":37,"line":0}}}]}},)"
                  R"("isPreferred":true,"kind":"quickfix","title":"Write 1850"}]})");
    EXPECT_EQ(exchange.bodies[3], R"({"id":3,"jsonrpc":"2.0","result":[]})");
    // Both kinds of warning are off now, and the empty list is still sent: without it the client
    // would go on showing the old ones. The version stays 1 because the document itself did not
    // change.
    EXPECT_EQ(exchange.bodies[4],
              R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":)"
              R"({"diagnostics":[],"uri":"file:///s.vsk","version":1}})");
    EXPECT_EQ(exchange.bodies[5], R"({"id":4,"jsonrpc":"2.0","result":[]})");

    // A client that answers workspace/configuration is asked once it is initialized.
    const Exchange asked = run_exchange(
        message(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":)"
                R"({"workspace":{"configuration":true}}}})") +
        initialized +
        open_document("LOC_AIRPORT 51:28:39 -0:27:41 25 270 118.50 0950 270 1030 270 H") +
        message(R"({"jsonrpc":"2.0","id":"veskar/configuration","result":[{"warnings":)"
                R"(["-Wno-frequency","-Wno-bounds"]}]})") +
        shutdown + exit_message);
    // The server's own request stands among the bodies, in front of the diagnostics: the answer to
    // initialize, the question for the settings, two sets of diagnostics and the answer to
    // shutdown.
    ASSERT_EQ(asked.bodies.size(), 5u);
    EXPECT_EQ(asked.bodies[1],
              R"({"id":"veskar/configuration","jsonrpc":"2.0","method":"workspace/configuration",)"
              R"("params":{"items":[{"section":"veskar"}]}})");
    // The document was opened before the client's answer came, so this first check still runs with
    // the default warnings. The answer, matched by its id, then leads to the empty list in the
    // next body.
    EXPECT_NE(asked.bodies[2].find(warning), std::string::npos) << asked.bodies[2];
    EXPECT_EQ(asked.bodies[3], exchange.bodies[4]);
}

// As the compiler does, the server reads past a byte-order mark at the start of the
// script and nowhere else: on a later line it belongs to the keyword, which is then none.
TEST(LspServer, AByteOrderMarkIsReadPastOnlyAtTheStart) {
    const Exchange exchange =
        run_exchange(initialize + open_document("\xEF\xBB\xBFNDB 1\\n\xEF\xBB\xBFNDB 1") +
                     request(2, "textDocument/hover", at_position(0, 2)) +
                     request(3, "textDocument/hover", at_position(1, 2)) + shutdown + exit_message);
    ASSERT_EQ(exchange.bodies.size(), 5u);
    EXPECT_NE(exchange.bodies[2].find(R"("range":{"end":{"character":4,"line":0},"start":)"
                                      R"({"character":1,"line":0}})"),
              std::string::npos)
        << exchange.bodies[2];
    EXPECT_EQ(exchange.bodies[3], R"({"id":3,"jsonrpc":"2.0","result":null})");
    EXPECT_NE(exchange.bodies[1].find("unknown command '\xEF\xBB\xBFNDB'"), std::string::npos)
        << exchange.bodies[1];
}

TEST(LspServer, MalformedMessagesAreAnsweredAndTheServerGoesOn) {
    // Each faulty message is followed by others, so an error that made the server stop or lose its
    // place would cut the list of answers short. The shutdown comes before the last hover, which
    // is therefore refused, and before exit, which makes the status 0.
    const std::string input =
        initialize + "Content-Length: nine\r\n\r\n" + message("{not json") +
        "Content-Length: " + std::to_string(body_limit + 1) + "\r\n\r\n" +
        std::string(body_limit + 1, 'x') + message(R"({"jsonrpc":"2.0","id":7})") +
        message(R"({"jsonrpc":"2.0","id":[1],"method":"shutdown"})") +
        message(R"([{"jsonrpc":"2.0","id":8,"method":"shutdown"}])") +
        message(R"({"jsonrpc":"2.0","method":"textDocument/hover","params":{}})") + // no id
        message(R"({"jsonrpc":"2.0","id":9,"result":null})") + // a response: read past
        request(10, "no/such/method", "{}") +
        message(R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":10}})") +
        request(11, "textDocument/hover", R"({"textDocument":{"uri":"file:///s.vsk"}})") +
        request(12, "textDocument/hover", at_position(0, 0)) + request(13, "initialize", "{}") +
        shutdown + request(14, "textDocument/hover", at_position(0, 0)) + exit_message;
    const Exchange exchange = run_exchange(input);
    EXPECT_EQ(exchange.status, 0);
    // The first element repeats what was received, because this test is about the answers behind
    // it; the check for an empty list keeps the index valid. No entry stands for the hover without
    // an id, the response with id 9 or the cancellation: none of them is answered. An id that
    // cannot be used, such as [1], is answered as null.
    const std::vector<std::string> expected = {
        exchange.bodies.empty() ? "" : exchange.bodies[0],
        error_answer("null", -32700, "the message's header is malformed"),
        error_answer("null", -32700, "the message is no JSON"),
        error_answer("null", -32600, "the message is too large"),
        error_answer("7", -32600, "the message is no request or notification"),
        error_answer("null", -32600, "the id is neither a number nor a string"),
        error_answer("null", -32600, "the message is no request or notification"),
        error_answer("10", -32601, "no such method"),
        error_answer("11", -32602, "no position"),
        R"({"id":12,"jsonrpc":"2.0","result":null})", // a document that is not open
        error_answer("13", -32600, "initialize was sent twice"),
        shutdown_answer,
        error_answer("14", -32600, "the server has been shut down"),
    };
    EXPECT_EQ(exchange.bodies, expected);
    // Only failures to read a message are logged: the malformed header, the broken JSON and the
    // body over the limit. The limit is 64 MiB, 64 * 1024 * 1024 = 67108864 bytes, and the body is
    // one byte longer. Requests that are merely wrong get an error answer and no line here.
    EXPECT_EQ(exchange.log, "a message with a malformed header: answered with a parse error\n"
                            "a message that is no JSON: answered with a parse error\n"
                            "a body of 67108865 bytes, over the limit of 67108864: read past\n");
}

TEST(LspServer, RequestsBeforeInitializeAndExitWithoutShutdown) {
    // Before initialize the requests are refused and the opened document, a notification, gives no
    // body. The shutdown is refused too and so does not count: exit then ends the server with 1.
    const Exchange early =
        run_exchange(request(1, "textDocument/hover", at_position(0, 0)) + open_document("NDB") +
                     request(2, "shutdown", "null") + exit_message);
    EXPECT_EQ(early.status, 1);
    const std::vector<std::string> expected = {
        error_answer("1", -32002, "the server is not initialized yet"),
        error_answer("2", -32002, "the server is not initialized yet"),
    };
    EXPECT_EQ(early.bodies, expected);
    // The status is 0 only once a shutdown has been accepted. Whether the server then stops at
    // exit or at the end of its input makes no difference.
    EXPECT_EQ(run_exchange(initialize + exit_message).status, 1);
    EXPECT_EQ(run_exchange(initialize).status, 1); // the input ends
    EXPECT_EQ(run_exchange(initialize + shutdown).status,
              0); // the input ends after shutdown
}

TEST(LspServer, DocumentsOfAnyContent) {
    // Every code point from U+0001 to U+00FF, a BOM, CRLF, a lone CR, a zero and a
    // character of two UTF-16 units in a document: the server answers every request on
    // it. JSON holds no invalid UTF-8: a message with raw invalid bytes is no JSON.
    std::string binary;
    // The loop begins at 1 because the zero is written as an escape in the text below.
    for (int code = 1; code < 256; ++code) {
        // JSON wants a backslash before these two characters. Only the backslash is added here;
        // the character itself follows in the branch for ASCII.
        if (code == '"' || code == '\\') binary += '\\';
        if (code < 0x20) {
            // Control characters may not stand raw in a JSON string. The escape has six characters
            // and a terminating zero, so eight bytes are enough.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
            binary += escaped;
        } else if (code < 0x80) {
            binary += static_cast<char>(code);
        } else {
            // From 0x80 on, a code point takes two bytes in UTF-8. 0xE9 gives 0xC0 | 3 = 0xC3 and
            // 0x80 | 0x29 = 0xA9.
            binary += static_cast<char>(0xC0 | (code >> 6));
            binary += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    const std::string text =
        "\xEF\xBB\xBFNDB 40 0 0 0 344 X\\r\\nvor 1 2 3\\rIM \\ud83d\\ude00 5\\u0000 6\\n" + binary;
    std::string input = initialize + open_document(text);
    // Five lines with the characters 0, 3 and so on up to 39, which is 14 places, and three
    // requests at each. Many of the places lie behind the end of their line, and those requests
    // must be answered as well.
    for (int line = 0; line < 5; ++line)
        for (int character = 0; character < 40; character += 3) {
            input += request(100, "textDocument/hover", at_position(line, character));
            input += request(101, "textDocument/signatureHelp", at_position(line, character));
            input += request(102, "textDocument/completion", at_position(line, character));
        }
    input +=
        request(103, "textDocument/documentSymbol", R"({"textDocument":{"uri":"file:///s.vsk"}})");
    // The raw bytes make this message invalid JSON, so it is answered with an error and the
    // document opened first stays as it was. The hover behind it is there to show that.
    input += open_document("\xFF\xFE\xC0\x80 NDB") +
             request(104, "textDocument/hover", at_position(0, 1));
    input += shutdown + exit_message;
    const Exchange exchange = run_exchange(input);
    EXPECT_EQ(exchange.status, 0);
    // The answer to initialize and the first diagnostics, then 5 * 14 * 3 = 210 answers, the
    // outline, the parse error with the hover behind it, and the answer to shutdown. The indices
    // below are built from the same numbers.
    ASSERT_EQ(exchange.bodies.size(), 2u + 5 * 14 * 3 + 1 + 2 + 1);
    // The BOM is one unit: "NDB" is at 1..4 on the first line.
    EXPECT_EQ(
        exchange.bodies[2 + 3],
        R"({"id":100,"jsonrpc":"2.0","result":{"contents":{"kind":"plaintext","value":"NDB range lat lon )"
        R"(elev freq ident name"},"range":{"end":{"character":4,"line":0},"start":{"character":1,"line":0}}}})");
    const std::string& symbols = exchange.bodies[2 + 5 * 14 * 3];
    // The names show that the zero byte, the lone carriage return and missing parameters do not
    // stop the outline: a VOR without an identifier is listed by its keyword alone.
    EXPECT_NE(symbols.find(R"("name":"NDB X 344")"), std::string::npos);
    EXPECT_NE(symbols.find(R"("name":"VOR")"), std::string::npos);
    EXPECT_NE(symbols.find(R"("name":"IM")"), std::string::npos);
    EXPECT_EQ(exchange.bodies[3 + 5 * 14 * 3],
              error_answer("null", -32700, "the message is no JSON"));
    // The same hover as on the first document, at "NDB" behind the mark: the rejected text has not
    // replaced it.
    EXPECT_EQ(
        exchange.bodies[4 + 5 * 14 * 3],
        R"({"id":104,"jsonrpc":"2.0","result":{"contents":{"kind":"plaintext","value":"NDB range lat lon )"
        R"(elev freq ident name"},"range":{"end":{"character":4,"line":0},"start":{"character":1,"line":0}}}})");
}

// Formatting is offered, and gives edits, only when initializationOptions turn it on.
TEST(LspServer, FormattingOnlyWhenTheClientTurnsItOn) {
    const std::string text = "NDB \\ud83d\\ude00 2\\nNDB 10  2\\n";
    const std::string whole = R"({"textDocument":{"uri":"file:///s.vsk"},"options":{"tabSize":4,)"
                              R"("insertSpaces":true}})";
    const std::string second_line = R"({"textDocument":{"uri":"file:///s.vsk"},"range":{"start":)"
                                    R"({"line":1,"character":0},"end":{"line":2,"character":0}}})";
    // This document is never opened. Its answer is null with formatting on or off, while an open
    // document gets a list, even if an empty one.
    const std::string not_open = R"({"textDocument":{"uri":"file:///t.vsk"}})";
    struct Case {
        const char* options;
        bool on;
    };
    // The options are text that goes behind the capabilities in the params, hence the comma in
    // front. Only the value true turns formatting on; the string "yes" does not.
    const Case cases[] = {
        {"", false},
        {R"(,"initializationOptions":{"formatting":false})", false},
        {R"(,"initializationOptions":{"formatting":"yes"})", false},
        {R"(,"initializationOptions":{"formatting":true})", true},
    };
    for (const Case& test : cases) {
        const Exchange exchange = run_exchange(
            request(1, "initialize", std::string(R"({"capabilities":{})") + test.options + "}") +
            open_document(text) + request(2, "textDocument/formatting", whole) +
            request(3, "textDocument/rangeFormatting", second_line) +
            request(4, "textDocument/formatting", not_open) + shutdown + exit_message);
        ASSERT_EQ(exchange.bodies.size(), 6u) << test.options;
        const std::string offered = R"("documentFormattingProvider":true,)"
                                    R"("documentRangeFormattingProvider":true,)";
        // Both providers must be offered together or not at all. The text stands in one piece
        // because the keys are sorted.
        EXPECT_EQ(exchange.bodies[0].find(offered) != std::string::npos, test.on) << test.options;
        // With formatting off the request is still answered, with an empty list and not with an
        // error. The front of the expected text is an ordinary string, since the bytes of the
        // emoji are written as escapes.
        EXPECT_EQ(
            exchange.bodies[2],
            test.on
                ? "{\"id\":2,\"jsonrpc\":\"2.0\",\"result\":[{\"newText\":\"NDB "
                  "\xF0\x9F\x98\x80  2\","
                  R"("range":{"end":{"character":8,"line":0},"start":{"character":0,"line":0}}},)"
                  R"({"newText":"NDB 10 2","range":{"end":{"character":9,"line":1},"start":)"
                  R"({"character":0,"line":1}}}]})"
                : R"({"id":2,"jsonrpc":"2.0","result":[]})")
            << test.options;
        EXPECT_EQ(exchange.bodies[3],
                  test.on
                      ? R"({"id":3,"jsonrpc":"2.0","result":[{"newText":"NDB 10 2","range":)"
                        R"({"end":{"character":9,"line":1},"start":{"character":0,"line":1}}}]})"
                      : R"({"id":3,"jsonrpc":"2.0","result":[]})")
            << test.options;
        EXPECT_EQ(exchange.bodies[4], R"({"id":4,"jsonrpc":"2.0","result":null})") << test.options;
    }
}

#if defined(VESKAR_LSP_EXECUTABLE) && !defined(_WIN32)
// The built program, with its standard input from a file: the bytes pass unchanged and
// the status follows shutdown.
TEST(LspProgram, AnswersOnStandardOutputAndEndsWithItsStatus) {
    const std::string folder = testing::TempDir();
    struct Case {
        const char* name;
        std::string input;
        int status;
    };
    // The last input breaks off inside a message, with one of its 40 bytes there; that ends the
    // program like any input that stops without shutdown.
    const Case cases[] = {
        {"lsp-shutdown", initialize + shutdown + exit_message, 0},
        {"lsp-no-shutdown", initialize + exit_message, 1},
        {"lsp-end", initialize + "Content-Length: 40\r\n\r\n{", 1},
    };
    for (const Case& test : cases) {
        const std::string in = folder + test.name + ".in", out = folder + test.name + ".out";
        // The stream is a temporary and is closed at the end of this statement, so the file is
        // complete before the program reads it.
        std::ofstream(in, std::ios::binary) << test.input;
        const std::string command =
            std::string("\"") + VESKAR_LSP_EXECUTABLE + "\" < \"" + in + "\" > \"" + out + "\"";
        const int result = std::system(command.c_str());
        // A result of -1 means that no shell could be started, and then there is no status to take
        // apart.
        ASSERT_NE(result, -1);
        EXPECT_EQ(WEXITSTATUS(result), test.status) << test.name;
        std::ifstream written(out, std::ios::binary);
        std::stringstream bytes;
        bytes << written.rdbuf();
        // The length of the first answer is fixed here, the version's text included: a change of
        // the capabilities or a version of another length changes the 390.
        EXPECT_EQ(bytes.str().substr(0, 20), "Content-Length: 390\r") << test.name;
        if (test.status == 0) {
            EXPECT_EQ(bytes.str().substr(bytes.str().size() - shutdown_answer.size()),
                      shutdown_answer);
        }
    }
}

// An allocation that fails is a message on standard error and status 3, never an abort:
// the server is started with just the memory it needs to answer initialize, and sent a
// document of 32 MiB.
TEST(LspProgram, RunningOutOfMemoryIsAStatus) {
#ifdef VESKAR_SANITIZED
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limits leave";
#endif
    // A trial with a generous limit, in a shell of its own, so that the test is skipped where the
    // shell cannot set one.
    if (std::system("ulimit -v 1000000 2>/dev/null") != 0) GTEST_SKIP() << "no ulimit -v here";
    const std::string folder = testing::TempDir();
    const std::string small = folder + "lsp-memory-small.in",
                      large = folder + "lsp-memory-large.in";
    std::ofstream(small, std::ios::binary) << initialize + shutdown + exit_message;
    std::ofstream(large, std::ios::binary)
        << initialize + open_document(std::string(32u << 20, 'A')) + shutdown + exit_message;
    const std::string errors = folder + "lsp-memory.err";
    // Runs the program under a limit of kib KiB and gives its exit status, or -1 if the shell did
    // not end normally. The limit holds only inside that shell, and exec puts the program in its
    // place, so the status is the program's own. The command stands in single quotes, so the paths
    // may hold none.
    const auto limited = [&](int kib, const std::string& in) {
        const std::string command = "ulimit -v " + std::to_string(kib) + " && exec \"" +
                                    VESKAR_LSP_EXECUTABLE + "\" < \"" + in +
                                    "\" > /dev/null 2> \"" + errors + "\"";
        const int result = std::system(("sh -c '" + command + "'").c_str());
        return result == -1 || !WIFEXITED(result) ? -1 : WEXITSTATUS(result);
    };
    int least = 0; // KiB
    // Goes up in steps of 2 MiB and stops at the first limit under which the short exchange
    // succeeds. If even 256 MiB is not enough, least stays 0 and the test fails below instead of
    // going on without a measure.
    for (int mib = 4; mib <= 256 && least == 0; mib += 2)
        if (limited(mib * 1024, small) == 0) least = mib * 1024;
    ASSERT_NE(least, 0);
    // The document alone has 32 MiB and only 8 MiB are added to the least limit, so the program
    // starts but cannot hold the text.
    EXPECT_EQ(limited(least + 8 * 1024, large), 3);
    // Every run overwrites the file of errors, so it now holds what the last one wrote, the run
    // with the large document.
    std::ifstream written(errors, std::ios::binary);
    std::stringstream text;
    text << written.rdbuf();
    EXPECT_EQ(text.str(), "veskar-lsp: error: out of memory\n");
}

// A client waits for each answer before it sends the next message: the server answers
// what has come through the pipe without waiting for more.
TEST(LspProgram, AnswersEachMessageAsItComesThroughAPipe) {
    // In each pair the first descriptor is the reading end and the second the writing end.
    int to_server[2], from_server[2];
    ASSERT_EQ(pipe(to_server), 0);
    ASSERT_EQ(pipe(from_server), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The pipes become the child's standard input and output before the program is started,
        // which inherits them. The child must also close its copy of to_server's writing end: as
        // long as one is open, its input never ends.
        dup2(to_server[0], 0);
        dup2(from_server[1], 1);
        close(to_server[1]);
        close(from_server[0]);
        execl(VESKAR_LSP_EXECUTABLE, VESKAR_LSP_EXECUTABLE, static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit ends the copied process at once, without running the
        // test program's exit handlers or flushing its buffers a second time.
        _exit(127);
    }
    // The parent gives up the ends that belong to the child. With from_server's writing end still
    // open here, a read would not report the end when the server stops.
    close(to_server[0]);
    close(from_server[1]);
    // Collects output until a closing brace has come, the pipe ends or nothing arrives in time.
    // The time applies to each wait, not to the whole call. The brace need not end the message,
    // but in the answer to shutdown the only one is its last character.
    auto answer_within_seconds = [&](int seconds) {
        std::string got;
        pollfd ready{from_server[0], POLLIN, 0};
        while (got.find('}') == std::string::npos && poll(&ready, 1, seconds * 1000) == 1) {
            char bytes[4096];
            const ssize_t count = read(from_server[0], bytes, sizeof bytes);
            if (count <= 0) break;
            got.append(bytes, static_cast<std::size_t>(count));
        }
        return got;
    };
    // The pipe stays open after this message. A server that read on until its buffer was full or
    // its input ended would give no answer here, and the comparison below would fail after ten
    // seconds.
    ASSERT_EQ(write(to_server[1], initialize.data(), initialize.size()),
              static_cast<ssize_t>(initialize.size()));
    EXPECT_EQ(answer_within_seconds(10).substr(0, 20), "Content-Length: 390\r");
    ASSERT_EQ(write(to_server[1], shutdown.data(), shutdown.size()),
              static_cast<ssize_t>(shutdown.size()));
    EXPECT_NE(answer_within_seconds(10).find(shutdown_answer), std::string::npos);
    ASSERT_EQ(write(to_server[1], exit_message.data(), exit_message.size()),
              static_cast<ssize_t>(exit_message.size()));
    // Closed only after exit has been sent, so the pipe was open during both answers. If exit were
    // not obeyed, the end of the input would still let the child stop and waitpid return.
    close(to_server[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status has a meaning only if the child ended by itself and not by a signal, hence
    // this check first. It is 0 because shutdown came before exit.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    close(from_server[0]);
}
#endif
