// The README's and the manual's tables of the directives say what the language table
// says: each directive's parameters by name and in order, their count, and in the
// README how each is read (its kind, the bits of its field, the width of its text) and
// which meanings are not documented.
#include "format/parameter_fields.h"
#include "e2e_support.h"
#include "format/directive_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Empty lines are kept, so that a line's neighbours in the document are its neighbours in the
// vector.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Any run of white space separates words, so the documents' spacing does not count in a
// comparison.
std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::vector<std::string> names_of(const DirectiveEntry& directive) {
    std::vector<std::string> names;
    for (int k = 0; k < directive.parameter_count; ++k)
        names.push_back(directive.parameters[k].name);
    return names;
}

// Null for an unknown keyword, which is how both document readers tell a directive's heading from
// any other.
const DirectiveEntry* entry_named(const std::string& keyword) {
    for (const DirectiveEntry& directive : directive_table)
        if (keyword == directive.keyword) return &directive;
    return nullptr;
}

// Strips blanks only, not tabs: "  a b " has its first letter at 2 and its last at 4, so 3
// characters from 2 remain, "a b".
std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    // Without this return, substr would throw on a text of blanks, its start being npos.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// How the README's "Read as" column writes a parameter of this kind: the conversion,
// then the field's bits or the text's width where it has one.
std::string read_as(const ParameterEntry& parameter) {
    // Worked out for every kind, though only the int and hex kinds show it.
    const std::string bits = std::to_string(integer_field_of(parameter.field).bits) + " bits";
    switch (parameter.kind) {
    case ParameterKind::latitude:
        return "lat";
    case ParameterKind::longitude:
        return "lon";
    case ParameterKind::integer:
    case ParameterKind::runway_number:
    case ParameterKind::section_number:
    case ParameterKind::halved:
        return "int, " + bits;
    case ParameterKind::hex:
    case ParameterKind::packed_frequency:
        return "hex, " + bits;
    case ParameterKind::real:
    case ParameterKind::vasi_angle:
        return "angle";
    case ParameterKind::altitude:
    case ParameterKind::glide_slope:
        return "real";
    case ParameterKind::station_frequency:
        return "decimal number";
    case ParameterKind::ndb_frequency:
        return "packed decimal and one digit";
    case ParameterKind::com_frequency:
        return "four packed digits";
    case ParameterKind::digits:
        return "digits";
    case ParameterKind::ident:
        return "ident";
    case ParameterKind::name:
        return "name, " + std::to_string(text_width_of(parameter.field));
    case ParameterKind::message:
        return "text, up to 255 bytes";
    }
    // Reached only by a value that has no case above; the empty string then fails against any
    // filled cell of the README.
    return "";
}

// A README section "### KEYWORD[, KEYWORD...] *names*" (or "*(N parameters)*") and the
// rows of its table, "| k | meaning | read as |" with k a number or "first..last".
struct ReadmeSection {
    std::vector<std::string> keywords;
    std::string synopsis;
    std::vector<std::vector<std::string>> rows;
};

// Walks the README once. Each heading decides whether the lines below it belong to a directive,
// and numbered table rows are added to the section opened last. Prose, header rows and rules
// between the columns are passed over.
std::vector<ReadmeSection> readme_sections() {
    std::vector<ReadmeSection> sections;
    bool in_section = false;
    for (const std::string& line : lines_of(read_file(VESKAR_SOURCE_DIR "/README.md"))) {
        if (line.starts_with("#")) {
            const std::size_t star = line.find(" *");
            // Only the first keyword must be in the table, cut at the first comma or blank: "###
            // VOR, NDB *...*" is looked up as VOR. The test itself looks up the others, so a
            // misspelt second keyword fails there instead of hiding the section.
            in_section = line.starts_with("### ") && star != std::string::npos &&
                         line.ends_with("*") &&
                         entry_named(line.substr(4, line.find_first_of(", ", 4) - 4)) != nullptr;
            if (!in_section) continue;
            ReadmeSection section;
            std::string keywords = line.substr(4, star - 4);
            for (char& c : keywords)
                if (c == ',') c = ' ';
            section.keywords = words_of(keywords);
            // Drops the " *" before the names and the "*" behind them: in "### VOR *a b*", star is
            // 7 and the size 13, so 3 characters from 9 are kept, "a b".
            section.synopsis = line.substr(star + 2, line.size() - star - 3);
            sections.push_back(section);
        } else if (in_section && line.starts_with("| ") && line.size() > 2 && line[2] >= '1' &&
                   line[2] <= '9') {
            std::vector<std::string> cells;
            // Starts behind the opening bar, and each further bar ends a cell, so "| 1 | x | lat
            // |" gives three. A bar inside a cell would add a fourth, which the test refuses.
            std::size_t at = 1;
            for (std::size_t bar; (bar = line.find('|', at)) != std::string::npos; at = bar + 1)
                cells.push_back(trimmed(line.substr(at, bar - at)));
            // A section is there to add to, since in_section becomes true only where one is
            // pushed.
            sections.back().rows.push_back(cells);
        }
    }
    return sections;
}

// Every keyword of the table, each once, in the order of the alphabet.
std::vector<std::string> sorted(std::vector<std::string> keywords) {
    std::sort(keywords.begin(), keywords.end());
    return keywords;
}

// Sorted like the keywords gathered from a document, so that the comparison ignores the order of
// the sections.
std::vector<std::string> table_keywords() {
    std::vector<std::string> keywords;
    for (const DirectiveEntry& directive : directive_table)
        keywords.push_back(directive.keyword);
    return sorted(keywords);
}

// Asked before std::stoi, which throws on a word that does not begin with a number.
bool is_number(const std::string& word) {
    return !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
}

TEST(LanguageDocuments, ReadmeTablesAreTheLanguageTable) {
    const std::vector<ReadmeSection> sections = readme_sections();
    std::vector<std::string> covered;
    for (const ReadmeSection& section : sections) {
        // Keywords that share a heading share its table, so all the rows are checked again against
        // each one's own parameters.
        for (const std::string& keyword : section.keywords) {
            const DirectiveEntry* directive = entry_named(keyword);
            ASSERT_NE(directive, nullptr) << keyword;
            covered.push_back(keyword);
            const std::string count = std::to_string(directive->parameter_count);
            if (section.synopsis.starts_with("("))
                EXPECT_EQ(section.synopsis, "(" + count + " parameters)") << keyword;
            else
                EXPECT_EQ(words_of(section.synopsis), names_of(*directive)) << keyword;
            ASSERT_FALSE(section.rows.empty()) << keyword;
            // The last parameter number covered so far; 0 until a row has been read, which lets
            // the first row start anywhere.
            int expected = 0;
            for (const std::vector<std::string>& row : section.rows) {
                ASSERT_EQ(row.size(), 3u) << keyword;
                const std::size_t dots = row[0].find("..");
                // std::stoi stops at the first character that is no digit, so "3..5" gives 3 here,
                // and the text behind the dots gives 5.
                const int first = std::stoi(row[0]);
                const int last =
                    dots == std::string::npos ? first : std::stoi(row[0].substr(dots + 2));
                // A table may start later (ILS: 1 to 9 as for VOR), never skip or go back.
                if (expected != 0) {
                    EXPECT_EQ(first, expected + 1) << keyword << " row " << row[0];
                }
                // Must end the test rather than go on, because the loop below indexes the
                // parameters up to last.
                ASSERT_LE(last, directive->parameter_count) << keyword << " row " << row[0];
                expected = last;
                for (int k = first; k <= last; ++k) {
                    const ParameterEntry& parameter = directive->parameters[k - 1];
                    // A row for several parameters says "int, 16 bits each", and every parameter
                    // in its range must be read that way.
                    const std::string each = first == last ? "" : " each";
                    EXPECT_EQ(row[2], read_as(parameter) + each)
                        << keyword << " parameter " << k << " (" << parameter.name << ")";
                    // Holds both ways: an undocumented parameter must be marked so, and a
                    // documented one must not be.
                    EXPECT_EQ(row[1].starts_with("not documented"), !parameter.documented)
                        << keyword << " parameter " << k << " (" << parameter.name << ")";
                }
            }
            // The rows have no gaps, so ending at the count means that none is missing at the end
            // of the table.
            EXPECT_EQ(expected, directive->parameter_count) << keyword;
        }
    }
    // Duplicates survive the sorting, so a directive described twice fails here just as one left
    // out does.
    EXPECT_EQ(sorted(covered), table_keywords()) << "each directive once in the README";
}

// The manual: ".SS KEYWORD \fInames\fP", a sentence that gives "(N parameters", then
// ".TP", ".B k" (".BR first \(en last") and ".IR name" for each parameter it lists.
TEST(LanguageDocuments, ManualSectionsAreTheLanguageTable) {
    const std::vector<std::string> lines = lines_of(read_file(VESKAR_SOURCE_DIR "/doc/VESKAR.1"));
    std::vector<std::string> covered;
    std::vector<const DirectiveEntry*> open; // the keywords of the section being read
    bool count_seen = false;
    // Ends a section: each directive in it must have had its count stated. Does nothing when none
    // is open, so it may be called at every boundary.
    const auto close = [&] {
        for (const DirectiveEntry* directive : open)
            EXPECT_TRUE(count_seen) << directive->keyword << ": no \"(N parameters\"";
        open.clear();
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.starts_with(".SH")) close();
        if (line.starts_with(".SS ")) {
            const std::size_t italic = line.find(" \\fI");
            const DirectiveEntry* directive =
                italic == std::string::npos ? nullptr : entry_named(line.substr(4, italic - 4));
            // Headings directly below one another share the text that follows, so the section is
            // closed only if something else stood between them. An open section implies an earlier
            // line, which makes i - 1 valid.
            if (!open.empty() && !lines[i - 1].starts_with(".SS ")) close();
            if (directive == nullptr) {
                close();
                continue;
            }
            ASSERT_TRUE(line.ends_with("\\fP")) << line;
            // Takes off the 4 characters of " \fI" and the 3 of "\fP": in ".SS NDB \fIa b\fP",
            // italic is 7 and the size 17, which leaves 3 characters from 11, "a b".
            const std::string names = line.substr(italic + 4, line.size() - italic - 7);
            EXPECT_EQ(words_of(names), names_of(*directive)) << directive->keyword;
            covered.push_back(directive->keyword);
            open.push_back(directive);
            count_seen = false;
            continue;
        }
        if (open.empty()) continue;
        // The first directive stands for all that share the text below; the names of each were
        // already compared at its own heading.
        const DirectiveEntry& directive = *open.front();
        // Cut before the plural, so "(1 parameter)" matches as well as "(5 parameters". The
        // parenthesis keeps 5 from being found in "(15 parameters". The phrase must stand unbroken
        // on one line.
        const std::string count = "(" + std::to_string(directive.parameter_count) + " parameter";
        if (line.find(count) != std::string::npos) count_seen = true;
        const bool item = (line.starts_with(".B ") || line.starts_with(".BR ")) &&
                          lines[i - 1].starts_with(".TP");
        // On a line without a blank, find gives npos and npos + 1 is 0, so the whole line is split
        // and nothing goes out of range.
        const std::vector<std::string> words = words_of(line.substr(line.find(' ') + 1));
        // Bold tags that are not numbers are passed over. Of a range such as "3 \(en 5" only the 3
        // is taken, so only that parameter's name is compared.
        if (item && !words.empty() && is_number(words.front())) {
            const int k = std::stoi(words.front());
            ASSERT_TRUE(k >= 1 && k <= directive.parameter_count)
                << directive.keyword << ": " << line;
            // The name is read from the line below the number, so that line must exist and be an
            // .IR before it is cut.
            ASSERT_TRUE(i + 1 < lines.size() && lines[i + 1].starts_with(".IR ")) << line;
            EXPECT_EQ(words_of(lines[i + 1].substr(4)).front(), directive.parameters[k - 1].name)
                << directive.keyword << " parameter " << k;
        }
    }
    // The last section may have no heading after it to close it, and its count would then go
    // unchecked.
    close();
    EXPECT_EQ(sorted(covered), table_keywords()) << "each directive once in the manual";
}

} // namespace
