/*
 * Turns raw data text into ASCII for script lines. The bytes are first read as character codes, as
 * UTF-8 if the whole text allows it and as Latin-1 otherwise, then spelt in ASCII and split into
 * words with "!" removed. The three public functions share that path and differ in how they join
 * the words: with a blank, with "_" up to a width, or with nothing between them.
 */
#include "import/text_fit.h"

#include <cstdint>
#include <vector>

namespace {

// Latin-1 0xC0..0xFF spelt in ASCII; an empty entry is left out.
constexpr const char* latin_letters[64] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I",  "I",
    "D", "N", "O", "O", "O", "O", "O",  "x", "O", "U", "U", "U", "U", "Y", "TH", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y",
};

// Latin-1 0xA0..0xBF: the signs that have an ASCII spelling.
const char* latin_sign(std::uint32_t code) {
    switch (code) {
    case 0xA0:
        return " ";
    case 0xA9:
        return "(c)";
    case 0xAE:
        return "(R)";
    case 0xB0:
        return "deg";
    case 0xB4:
        return "'";
    default:
        return "";
    }
}

const char* spelling(std::uint32_t code) {
    if (code >= 0xC0 && code <= 0xFF) return latin_letters[code - 0xC0];
    if (code >= 0xA0 && code <= 0xBF) return latin_sign(code);
    // Control characters and codes above 0xFF end up here and vanish from the text.
    return "";
}

// The characters of UTF-8 text; false when the text is not valid UTF-8.
bool decode_utf8(std::string_view text, std::vector<std::uint32_t>* characters) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t more = 0;
        std::uint32_t code = b;
        // The lead byte tells how many bytes follow and holds the top bits of the code: 0xC3 0xA9
        // gives 0x03, then 0x03 << 6 | 0x29 = 0xE9, later spelt "e".
        if ((b & 0xE0) == 0xC0) {
            more = 1;
            code = b & 0x1Fu;
        } else if ((b & 0xF0) == 0xE0) {
            more = 2;
            code = b & 0x0Fu;
        } else if ((b & 0xF8) == 0xF0) {
            more = 3;
            code = b & 0x07u;
        } else if (b >= 0x80) {
            return false;
        }
        // The lead byte and all its followers must be there, or the loop below would read past the
        // end of the text.
        if (text.size() - i <= more) return false;
        for (std::size_t k = 1; k <= more; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            code = (code << 6) | (c & 0x3Fu);
        }
        characters->push_back(code);
        i += more + 1;
    }
    return true;
}

// The characters of the text: UTF-8 when it is valid UTF-8 throughout, Latin-1
// otherwise (plain ASCII reads the same either way).
std::vector<std::uint32_t> characters_of(std::string_view text) {
    std::vector<std::uint32_t> characters;
    if (decode_utf8(text, &characters)) return characters;
    // A failed decoding leaves behind what it read before the bad byte, which would otherwise
    // appear twice.
    characters.clear();
    for (const char c : text)
        characters.push_back(static_cast<unsigned char>(c));
    return characters;
}

// The text in printable ASCII, with every blank, tab or other space one blank.
std::string plain_ascii(std::string_view text) {
    std::string out;
    for (const std::uint32_t code : characters_of(text)) {
        if (code == '\t') {
            out += ' ';
        } else if (code >= ' ' && code < 0x7F) {
            out += static_cast<char>(code);
        } else {
            out += spelling(code);
        }
    }
    return out;
}

// A "!" is dropped without ending the word, so "A!B" gives the one word "AB"; empty words are not
// returned.
std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (c == ' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else if (c != '!') {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

} // namespace

std::string ascii_text(std::string_view data_text) {
    std::string text;
    for (const std::string& word : words_of(plain_ascii(data_text))) {
        if (!text.empty()) text += ' ';
        text += word;
    }
    return text;
}

std::string name_token(std::string_view data_text, int width) {
    const auto limit = static_cast<std::size_t>(width);
    const std::vector<std::string> words = words_of(plain_ascii(data_text));
    std::string token;
    for (const std::string& word : words) {
        // The length with this word and the "_" before it. "LOS ANGELES INTL" at width 12 grows to
        // 3, then 3 + 1 + 7 = 11, then 11 + 1 + 4 = 16, which is too long, so the token is
        // "LOS_ANGELES".
        const std::size_t grown = token.size() + (token.empty() ? 0 : 1) + word.size();
        if (grown > limit) {
            if (token.empty()) token = word.substr(0, limit);
            break;
        }
        if (!token.empty()) token += '_';
        token += word;
    }
    return token.empty() ? "_" : token;
}

std::string ident_token(std::string_view data_text, int width) {
    std::string token;
    for (const std::string& word : words_of(plain_ascii(data_text)))
        token += word;
    // The test is needed because resize would fill a shorter token up to the width with zero
    // bytes.
    if (token.size() > static_cast<std::size_t>(width))
        token.resize(static_cast<std::size_t>(width));
    return token.empty() ? "_" : token;
}
