// Writes the editors' grammars of the script language from its table: the Vim syntax
// file, the TextMate grammar of the VS Code extension and the Notepad++ language. The
// text around what the table gives is fixed here.
//
//   veskar-grammars EDITORS_DIR
//
// writes EDITORS_DIR/vim/syntax/veskar.vim, EDITORS_DIR/vscode/syntaxes/
// veskar.tmLanguage.json and EDITORS_DIR/notepad++/VESKAR.xml; exits 1 when one of them
// cannot be written.
#include "format/parameter_fields.h"
#include "format/directive_table.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The fixed text of each grammar file; each @NAME@ is filled from the language table.
constexpr char vim_template[] = R"grammar(" Vim syntax file for VESKAR scenery scripts (*.vsk).
"
" A line is a keyword and its parameters, separated by blanks or tabs, and "!" starts
" a comment to the end of the line. Each directive has a fixed number of parameters,
" each of one kind (a coordinate, a decimal or hexadecimal number, a name, ...), so a
" directive line is matched as a chain: the keyword, then its parameters in order. A
" keyword with the wrong number of parameters, an unknown keyword, and the characters
" of a parameter that its conversion does not read are errors.

if exists('b:current_syntax')
  finish
endif

let s:cpo_save = &cpo
set cpo&vim

" The parameters of each directive, by kind, in the order of the line.
let s:directives = {
@DIRECTIVES@      \ }

" The start of a parameter: the start of the line or a blank before it. The NFA engine
" of Vim 9.0 lets a look-behind like this one match again inside the parameter when a
" count follows it ({1,24}), so these patterns ask for the backtracking engine.
let s:start = '\%#=1\v%(^|[ \t])@1<='
let s:number = '[-+]?%(\d+\.?\d*|\.\d+)'
let s:decimal = s:number . '%([eE][-+]?\d*)?'
let s:coordinate = s:decimal . '%([:'']%(' . s:decimal . '%([:'']%(' . s:decimal . ')?)?)?)?'

" What each kind's conversion reads at the start of the parameter; the rest of the
" parameter is not read.
let s:readable = {
      \ 'Coordinate': s:coordinate,
      \ 'Integer': '[-+]?\d+',
      \ 'Hex': '[-+]?%(0[xX])?\x+',
      \ 'Real': s:number . '%([eEdD][-+]?\d*)?',
      \ 'Frequency': s:decimal,
      \ 'NdbFrequency': '[-+]?%(0[xX])?\x+%(\.\d?)?',
      \ 'ComFrequency': '\d\d\d\.\d\d',
      \ 'Digits': '\d{1,3}',
      \ }
" Names and identifiers are copied into fields of a fixed width: what is beyond it is
" cut off.
let s:widths = @WIDTHS@

syntax match veskarComment /!.*/ contains=@Spell

" Items that start at the same place: the one defined last wins. A first token that is
" no keyword is an unknown command; a keyword is an error unless its line has the
" right number of parameters.
syntax match veskarUnknown /^\s*\zs[^ \t!]\+/
for [s:keyword, s:kinds] in items(s:directives)
  execute 'syntax match veskarCountError /\c^\s*\zs' . s:keyword . '\ze\%([ \t!]\|$\)/'
  execute 'syntax match veskarKeyword /\c^\s*\zs' . s:keyword .
        \ '\ze\%(\s\+[^ \t!]\+\)\{' . len(s:kinds) . '}\s*\%(!.*\)\=$/' .
        \ ' skipwhite nextgroup=veskar' . s:keyword . '1'
endfor

" Inside a parameter: the text no conversion reads first, so that the readable start
" of each kind wins where it matches.
syntax match veskarUnread /[^ \t!]\+/ contained
syntax match veskarTooLong /[^ \t!]\+/ contained
for [s:kind, s:pattern] in items(s:readable)
  execute 'syntax match veskar' . s:kind . ' /' . s:start . s:pattern . '/ contained'
endfor
for [s:kind, s:width] in items(s:widths)
  execute 'syntax match veskar' . s:kind . ' /' . s:start . '[^ \t!]{1,' . s:width . '}/' .
        \ ' contained' . (s:kind ==# 'Ident' ? '' : ' contains=veskarBlank')
endfor
syntax match veskarBlank /_/ contained
" The ATIS message: "_" for a blank, "%" and a letter for a code byte; a "%" before
" anything else ends the message there.
execute 'syntax match veskarMessage /' . s:start . '[^ \t!]+/ contained' .
      \ ' contains=veskarBlank,veskarCode,veskarBadCode'
syntax match veskarCode /%\a/ contained
syntax match veskarBadCode /\v\%%(\a)@![^ \t!]*/ contained

" The chain of each directive: parameter k is followed by parameter k + 1.
for [s:keyword, s:kinds] in items(s:directives)
  for s:index in range(len(s:kinds))
    let s:kind = s:kinds[s:index]
    let s:contains = has_key(s:widths, s:kind) ? 'veskarTooLong,veskar' . s:kind
          \ : s:kind ==# 'Message' ? 'veskarMessage' : 'veskarUnread,veskar' . s:kind
    let s:next = s:index + 1 < len(s:kinds)
          \ ? ' skipwhite nextgroup=veskar' . s:keyword . (s:index + 2) : ''
    execute 'syntax match veskar' . s:keyword . (s:index + 1) . ' /[^ \t!]\+/ contained' .
          \ ' transparent contains=' . s:contains . s:next
  endfor
endfor

highlight default link veskarComment Comment
highlight default link veskarKeyword Statement
highlight default link veskarUnknown Error
highlight default link veskarCountError Error
highlight default link veskarUnread Error
highlight default link veskarTooLong Error
highlight default link veskarBadCode Error
highlight default link veskarCoordinate Float
highlight default link veskarInteger Number
highlight default link veskarHex Number
highlight default link veskarReal Number
highlight default link veskarFrequency Number
highlight default link veskarNdbFrequency Number
highlight default link veskarComFrequency Number
highlight default link veskarDigits Number
@NAME_LINKS@highlight default link veskarMessage String
highlight default link veskarIdent Identifier
highlight default link veskarBlank SpecialChar
highlight default link veskarCode SpecialChar

unlet s:directives s:start s:number s:decimal s:coordinate s:readable s:widths
unlet s:keyword s:kinds s:kind s:pattern s:width s:index s:contains s:next
let b:current_syntax = 'veskar'

let &cpo = s:cpo_save
unlet s:cpo_save
)grammar";

// The order of the top patterns decides what a line is: where several match at the same place the
// first listed wins. A directive with the right number of parameters is taken by its own rule, a
// known keyword left over falls to "parameter-count", and any other first token falls to
// "unknown-directive". This is a raw string, so the doubled backslashes reach the file as they
// stand and JSON turns each pair into the one the pattern needs.
constexpr char textmate_template[] = R"grammar({
  "name": "VESKAR",
  "scopeName": "source.veskar",
  "fileTypes": ["vsk"],
  "patterns": [
    {"include": "#comment"},
@PATTERNS@    {"include": "#parameter-count"},
    {"include": "#unknown-directive"}
  ],
  "repository": {
    "comment": {
      "match": "(!).*$",
      "name": "comment.line.exclamation.veskar",
      "captures": {"1": {"name": "punctuation.definition.comment.veskar"}}
    },
@DIRECTIVE_RULES@    "parameter-count": {
      "match": "^[ \\t]*((?i:@KEYWORDS@))(?=[ \\t!]|$)",
      "captures": {"1": {"name": "invalid.illegal.parameter-count.veskar"}}
    },
    "unknown-directive": {
      "match": "^[ \\t]*([^ \\t!]+)",
      "captures": {"1": {"name": "invalid.illegal.unknown-directive.veskar"}}
    },
    "latitude": {
      "patterns": [
        {"match": "(?<![^ \\t])[-+]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][-+]?[0-9]*)?(?:[:'](?:[-+]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][-+]?[0-9]*)?(?:[:'](?:[-+]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][-+]?[0-9]*)?)?)?)?)?", "name": "constant.numeric.coordinate.latitude.veskar"},
        {"include": "#unread"}
      ]
    },
    "longitude": {
      "patterns": [
        {"match": "(?<![^ \\t])[-+]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][-+]?[0-9]*)?(?:[:'](?:[-+]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][-+]?[0-9]*)?(?:[:'](?:[-+]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][-+]?[0-9]*)?)?)?)?)?", "name": "constant.numeric.coordinate.longitude.veskar"},
        {"include": "#unread"}
      ]
    },
    "integer": {
      "patterns": [
        {"match": "(?<![^ \\t])[-+]?[0-9]+", "name": "constant.numeric.integer.veskar"},
        {"include": "#unread"}
      ]
    },
    "hex": {
      "patterns": [
        {"match": "(?<![^ \\t])[-+]?(?:0[xX])?[0-9A-Fa-f]+", "name": "constant.numeric.hex.veskar"},
        {"include": "#unread"}
      ]
    },
    "real": {
      "patterns": [
        {"match": "(?<![^ \\t])[-+]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eEdD][-+]?[0-9]*)?", "name": "constant.numeric.real.veskar"},
        {"include": "#unread"}
      ]
    },
    "nav-frequency": {
      "patterns": [
        {"match": "(?<![^ \\t])[-+]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][-+]?[0-9]*)?", "name": "constant.numeric.frequency.veskar"},
        {"include": "#unread"}
      ]
    },
    "ndb-frequency": {
      "patterns": [
        {"match": "(?<![^ \\t])[-+]?(?:0[xX])?[0-9A-Fa-f]+(?:\\.[0-9]?)?", "name": "constant.numeric.frequency.veskar"},
        {"include": "#unread"}
      ]
    },
    "com-frequency": {
      "patterns": [
        {"match": "(?<![^ \\t])[0-9]{3}\\.[0-9]{2}", "name": "constant.numeric.frequency.veskar"},
        {"include": "#unread"}
      ]
    },
    "digits": {
      "patterns": [
        {"match": "(?<![^ \\t])[0-9]{1,3}", "name": "constant.numeric.digits.veskar"},
        {"include": "#unread"}
      ]
    },
    "unread": {
      "comment": "The rest of a parameter, beyond what its conversion reads: each kind's own rule comes first and matches only at the start of the parameter.",
      "match": "[^ \\t!]+",
      "name": "invalid.illegal.unread.veskar"
    },
@NAME_RULES@    "ident": {
      "patterns": [
        {"match": "(?<![^ \\t])[^ \\t!]{1,@IDENT_WIDTH@}", "name": "string.unquoted.ident.veskar"},
        {"include": "#too-long"}
      ]
    },
    "too-long": {
      "comment": "The rest of a name or identifier, beyond the width of its field.",
      "match": "[^ \\t!]+",
      "name": "invalid.illegal.too-long.veskar"
    },
    "message": {
      "match": "(?<![^ \\t])[^ \\t!]+",
      "name": "string.unquoted.message.veskar",
      "captures": {
        "0": {
          "patterns": [
            {"match": "%[A-Za-z]", "name": "constant.character.escape.code.veskar"},
            {"match": "%.*", "name": "invalid.illegal.code.veskar"},
            {"include": "#blank"}
          ]
        }
      }
    },
    "blank": {"match": "_", "name": "constant.character.escape.blank.veskar"}
  }
}
)grammar";

// Only the keyword list is filled in; it is one element with the words separated by blanks. With
// caseIgnored="yes" the keywords need to be listed in one letter case only. The text is XML, hence
// the &apos; in the number range.
constexpr char notepad_template[] = R"grammar(<?xml version="1.0" encoding="UTF-8" ?>
<!-- VESKAR scenery scripts (*.vsk) for Notepad++: the directives in any letter
     case, "!" comments to the end of the line, and numbers, coordinates
     (51:28:39, -0:27:41.5, 47'30) and 0x hexadecimal numbers among them.
     Import it with Language > User Defined Language > Define your language... >
     Import..., or copy it into the userDefineLangs folder. -->
<NotepadPlus>
    <UserLang name="VESKAR" ext="vsk" udlVersion="2.1">
        <Settings>
            <Global caseIgnored="yes" allowFoldOfComments="no" foldCompact="no" forcePureLC="0" decimalSeparator="0" />
            <Prefix Keywords1="no" Keywords2="no" Keywords3="no" Keywords4="no" Keywords5="no" Keywords6="no" Keywords7="no" Keywords8="no" />
        </Settings>
        <KeywordLists>
            <Keywords name="Comments">00! 01 02((EOL)) 03 04</Keywords>
            <Keywords name="Numbers, prefix1">- +</Keywords>
            <Keywords name="Numbers, prefix2">0x 0X -0x -0X</Keywords>
            <Keywords name="Numbers, extras1">A B C D E F a b c d e f</Keywords>
            <Keywords name="Numbers, extras2"></Keywords>
            <Keywords name="Numbers, suffix1"></Keywords>
            <Keywords name="Numbers, suffix2"></Keywords>
            <Keywords name="Numbers, range">: &apos;</Keywords>
            <Keywords name="Operators1"></Keywords>
            <Keywords name="Operators2"></Keywords>
            <Keywords name="Folders in code1, open"></Keywords>
            <Keywords name="Folders in code1, middle"></Keywords>
            <Keywords name="Folders in code1, close"></Keywords>
            <Keywords name="Folders in code2, open"></Keywords>
            <Keywords name="Folders in code2, middle"></Keywords>
            <Keywords name="Folders in code2, close"></Keywords>
            <Keywords name="Folders in comment, open"></Keywords>
            <Keywords name="Folders in comment, middle"></Keywords>
            <Keywords name="Folders in comment, close"></Keywords>
            <Keywords name="Keywords1">@KEYWORDS@</Keywords>
            <Keywords name="Keywords2"></Keywords>
            <Keywords name="Keywords3"></Keywords>
            <Keywords name="Keywords4"></Keywords>
            <Keywords name="Keywords5"></Keywords>
            <Keywords name="Keywords6"></Keywords>
            <Keywords name="Keywords7"></Keywords>
            <Keywords name="Keywords8"></Keywords>
            <Keywords name="Delimiters">00 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20 21 22 23</Keywords>
        </KeywordLists>
        <Styles>
            <WordsStyle name="DEFAULT" fgColor="000000" bgColor="FFFFFF" fontName="" fontStyle="0" nesting="0" />
            <WordsStyle name="COMMENTS" fgColor="008000" bgColor="FFFFFF" fontName="" fontStyle="2" nesting="0" />
            <WordsStyle name="LINE COMMENTS" fgColor="008000" bgColor="FFFFFF" fontName="" fontStyle="2" nesting="0" />
            <WordsStyle name="NUMBERS" fgColor="FF8000" bgColor="FFFFFF" fontName="" fontStyle="0" nesting="0" />
            <WordsStyle name="KEYWORDS1" fgColor="0000FF" bgColor="FFFFFF" fontName="" fontStyle="1" nesting="0" />
            <WordsStyle name="KEYWORDS2" fgColor="000000" bgColor="FFFFFF" fontName="" fontStyle="0" nesting="0" />
            <WordsStyle name="KEYWORDS3" fgColor="000000" bgColor="FFFFFF" fontName="" fontStyle="0" nesting="0" />
            <WordsStyle name="KEYWORDS4" fgColor="000000" bgColor="FFFFFF" fontName="" fontStyle="0" nesting="0" />
            <WordsStyle name="KEYWORDS5" fgColor="000000" bgColor="FFFFFF" fontName="" fontStyle="0" nesting="0" />
            <WordsStyle name="KEYWORDS6" fgColor="000000" bgColor="FFFFFF" fontName="" fontStyle="0" nesting="0" />
            <WordsStyle name="KEYWORDS7" fgColor="000000" bgColor="FFFFFF" fontName="" fontStyle="0" nesting="0" />
            <WordsStyle name="KEYWORDS8" fgColor="000000" bgColor="FFFFFF" fontName="" fontStyle="0" nesting="0" />
            <WordsStyle name="OPERATORS" fgColor="000000" bgColor="FFFFFF" fontName="" fontStyle="0" nesting="0" />
            <WordsStyle name="FOLDER IN CODE1" fgColor="000000" bgColor="FFFFFF" fontName="" fontStyle="0" nesting="0" />
            <WordsStyle name="FOLDER IN CODE2" fgColor="000000" bgColor="FFFFFF" fontName="" fontStyle="0" nesting="0" />
            <WordsStyle name="FOLDER IN COMMENT" fgColor="000000" bgColor="FFFFFF" fontName="" fontStyle="0" nesting="0" />
            <WordsStyle name="DELIMITERS1" fgColor="000000" bgColor="FFFFFF" fontName="" fontStyle="0" nesting="0" />
            <WordsStyle name="DELIMITERS2" fgColor="000000" bgColor="FFFFFF" fontName="" fontStyle="0" nesting="0" />
            <WordsStyle name="DELIMITERS3" fgColor="000000" bgColor="FFFFFF" fontName="" fontStyle="0" nesting="0" />
            <WordsStyle name="DELIMITERS4" fgColor="000000" bgColor="FFFFFF" fontName="" fontStyle="0" nesting="0" />
            <WordsStyle name="DELIMITERS5" fgColor="000000" bgColor="FFFFFF" fontName="" fontStyle="0" nesting="0" />
            <WordsStyle name="DELIMITERS6" fgColor="000000" bgColor="FFFFFF" fontName="" fontStyle="0" nesting="0" />
            <WordsStyle name="DELIMITERS7" fgColor="000000" bgColor="FFFFFF" fontName="" fontStyle="0" nesting="0" />
            <WordsStyle name="DELIMITERS8" fgColor="000000" bgColor="FFFFFF" fontName="" fontStyle="0" nesting="0" />
        </Styles>
    </UserLang>
</NotepadPlus>
)grammar";

// The parameter kinds as the grammars name them; a name's width is part of its kind.
std::string vim_kind(const ParameterEntry& parameter) {
    // Each result is glued behind "veskar" to make the name of a syntax group, so it must agree
    // with a key of s:readable or s:widths in the template, or be "Message", which the template
    // handles by itself. Kinds whose text is read the same way share a group: latitude and
    // longitude are both "Coordinate". There is no default case, so that a compiler can warn when
    // a new kind is not listed.
    switch (parameter.kind) {
    case ParameterKind::latitude:
    case ParameterKind::longitude:
        return "Coordinate";
    case ParameterKind::integer:
    case ParameterKind::runway_number:
    case ParameterKind::section_number:
    case ParameterKind::halved:
        return "Integer";
    case ParameterKind::hex:
    case ParameterKind::packed_frequency:
        return "Hex";
    case ParameterKind::real:
    case ParameterKind::altitude:
    case ParameterKind::glide_slope:
    case ParameterKind::vasi_angle:
        return "Real";
    case ParameterKind::station_frequency:
        return "Frequency";
    case ParameterKind::ndb_frequency:
        return "NdbFrequency";
    case ParameterKind::com_frequency:
        return "ComFrequency";
    case ParameterKind::digits:
        return "Digits";
    case ParameterKind::ident:
        return "Ident";
    case ParameterKind::name:
        // A width of 8 gives "Name8", the same spelling that vim_widths() uses for its keys and
        // vim_name_links() for its highlight links. Change all three together.
        return "Name" + std::to_string(text_width_of(parameter.field));
    case ParameterKind::message:
        return "Message";
    }
    // Reached only by a value that is none of the listed kinds; the switch returns for each of
    // those.
    return "";
}

// Maps a kind to the repository key of the rule that colours it; textmate_rule() puts "#" before
// it to include that rule. A key that the repository lacks would leave the parameter uncoloured.
// Latitude and longitude stay apart here, unlike in vim_kind(), because their rules give different
// scopes.
std::string textmate_kind(const ParameterEntry& parameter) {
    switch (parameter.kind) {
    case ParameterKind::latitude:
        return "latitude";
    case ParameterKind::longitude:
        return "longitude";
    case ParameterKind::integer:
    case ParameterKind::runway_number:
    case ParameterKind::section_number:
    case ParameterKind::halved:
        return "integer";
    case ParameterKind::hex:
    case ParameterKind::packed_frequency:
        return "hex";
    case ParameterKind::real:
    case ParameterKind::altitude:
    case ParameterKind::glide_slope:
    case ParameterKind::vasi_angle:
        return "real";
    case ParameterKind::station_frequency:
        return "nav-frequency";
    case ParameterKind::ndb_frequency:
        return "ndb-frequency";
    case ParameterKind::com_frequency:
        return "com-frequency";
    case ParameterKind::digits:
        return "digits";
    case ParameterKind::ident:
        return "ident";
    case ParameterKind::name:
        // A width of 8 gives "name-8", which must match the key that textmate_name_rules() writes
        // for that width.
        return "name-" + std::to_string(text_width_of(parameter.field));
    case ParameterKind::message:
        return "message";
    }
    return "";
}

// The widths of the text fields of one kind, each once, smallest first.
std::vector<int> widths_of(ParameterKind kind) {
    // Built by sorted insertion, so the list is in order and free of duplicates after every step.
    // It stays empty when no parameter in the table has this kind.
    std::vector<int> widths;
    for (const DirectiveEntry& directive : directive_table)
        for (int k = 0; k < directive.parameter_count; ++k) {
            const ParameterEntry& parameter = directive.parameters[k];
            // The width is asked for only after this test, so only fields of the wanted kind are
            // passed to text_width_of().
            if (parameter.kind != kind) continue;
            const int width = text_width_of(parameter.field);
            // Finds the first width that is not smaller than the new one. With {8, 24} and a new
            // 16 it stops at 24 and the list becomes {8, 16, 24}; with another 8 it stops at the 8
            // and nothing is added.
            auto at = widths.begin();
            while (at != widths.end() && *at < width)
                ++at;
            // The test for the end comes first because there is nothing to read at that position;
            // it also covers the first width, put into an empty list.
            if (at == widths.end() || *at != width) widths.insert(at, width);
        }
    return widths;
}

// The keywords of one directive, in the table's order.
std::vector<const DirectiveEntry*> rows_of(Directive directive) {
    // Holds pointers to the rows of the table itself, not copies. directives_in_order() compares
    // these addresses, so the loop has to go over the table by reference.
    std::vector<const DirectiveEntry*> rows;
    for (const DirectiveEntry& row : directive_table)
        if (row.directive == directive) rows.push_back(&row);
    return rows;
}

// Each directive once, in the order of its first keyword.
std::vector<Directive> directives_in_order() {
    // A row adds its directive only when it is the first of the rows that share it, which is told
    // by address. Three rows with directives A, B, A give A, B: the third row is not the front of
    // rows_of(A). The whole table is searched again for each row, which matters little for a tool
    // run by hand or in a build.
    std::vector<Directive> directives;
    for (const DirectiveEntry& row : directive_table)
        if (&row == rows_of(row.directive).front()) directives.push_back(row.directive);
    return directives;
}

// Fills the first occurrence of the mark only, so a mark may stand once in a template. A mark that
// is not found leaves the text as it was, without a message: a misspelt one shows up only in the
// written file. Text put in by one call is searched by the later ones, so a filled-in value must
// not contain a mark still to be replaced.
std::string replaced(std::string text, const std::string& mark, const std::string& by) {
    const std::size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), by);
    return text;
}

// Puts the separator before each part but the first, so none trails at the end: {"A", "B"} with ",
// " gives "A, B". No parts give an empty string.
std::string joined(const std::vector<std::string>& parts, const std::string& between) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : between) + parts[i];
    return text;
}

// Vim: a line of the dictionary for each keyword, its kinds wrapped within 95 columns
// under the first of them.
std::string vim_directives() {
    // The limit counts the whole line with its indent and the comma or bracket at its end, but not
    // the newline.
    constexpr std::size_t line_limit = 95;
    std::string text;
    for (const DirectiveEntry& row : directive_table) {
        // The backslash is Vim's line continuation: each line written here continues the "let
        // s:directives = {" of the template, which is why the template first sets 'cpo' to Vim's
        // default.
        const std::string opening = std::string("      \\ '") + row.keyword + "': [";
        // The fixed start of the indent has 8 characters, so the indent is as long as the opening
        // and wrapped kinds stand under the first one. For a keyword of 3 letters the opening has
        // 9 + 3 + 4 = 16 characters, and the indent is 8 and 8 more blanks.
        const std::string indent = "      \\ " + std::string(opening.size() - 8, ' ');
        std::string line = opening;
        bool line_empty = true;
        for (int k = 0; k < row.parameter_count; ++k) {
            const bool last = k + 1 == row.parameter_count;
            // The last kind brings the bracket that closes the list, so it is counted in the width
            // check below. Vim allows the comma left after the last entry of the dictionary.
            const std::string item = "'" + vim_kind(row.parameters[k]) + (last ? "']," : "',");
            // The 1 is the blank between two items. At 80 characters an item of 14 still fits, as
            // 80 + 1 + 14 is 95, while one of 15 starts a new line. An item is never wrapped off
            // an empty line, since that would write a line with nothing but the indent.
            if (!line_empty && line.size() + 1 + item.size() > line_limit) {
                text += line + "\n";
                line = indent;
                line_empty = true;
            }
            line += (line_empty ? "" : " ") + item;
            line_empty = false;
        }
        text += line + "\n";
    }
    return text;
}

// Gives the text of a one-line Vim dictionary; name widths of 8 and 24 and an identifier width of
// 5 would give {'Name8': 8, 'Name24': 24, 'Ident': 5}. The identifier key carries no width, so a
// second identifier width would repeat the key, which Vim refuses; main() stops before that can
// happen.
std::string vim_widths() {
    std::vector<std::string> entries;
    for (const int width : widths_of(ParameterKind::name))
        entries.push_back("'Name" + std::to_string(width) + "': " + std::to_string(width));
    for (const int width : widths_of(ParameterKind::ident))
        entries.push_back("'Ident': " + std::to_string(width));
    return "{" + joined(entries, ", ") + "}";
}

// Each line ends with its own newline because the mark stands directly before the next highlight
// command in the template. The number is part of the group name, so each width needs its own link.
std::string vim_name_links() {
    std::string text;
    for (const int width : widths_of(ParameterKind::name))
        text += "highlight default link veskarName" + std::to_string(width) + " String\n";
    return text;
}

// The three marks are independent of each other: none of the filled-in texts contains another mark
// as long as the keywords have no "@" in them.
std::string vim_grammar() {
    std::string text = replaced(vim_template, "@DIRECTIVES@", vim_directives());
    text = replaced(text, "@WIDTHS@", vim_widths());
    return replaced(text, "@NAME_LINKS@", vim_name_links());
}

// TextMate: a rule for each directive, named after its keyword ("lat-range"); one of
// several keywords is named after what they are.
std::string rule_name(Directive directive) {
    // The directive must have at least one row, as front() is used below. The callers take theirs
    // from directives_in_order(), which lists only directives found in the table.
    const std::vector<const DirectiveEntry*> rows = rows_of(directive);
    if (rows.size() > 1 && directive == Directive::marker) return "marker";
    // The result becomes a key in the same repository as the fixed rules, so it must differ from
    // theirs, such as "hex" or "message", as well as from those of the other directives. A
    // directive with several keywords that is not the marker is named after its first.
    std::string name = rows.front()->keyword;
    for (char& c : name)
        c = c == '_' ? '-' : (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    return name;
}

std::string textmate_patterns() {
    // Every entry ends with a comma, which is valid JSON only because the template has fixed
    // entries after the mark. The names come from rule_name(), as do the keys in textmate_rule(),
    // so each include finds its rule.
    std::string text;
    for (const Directive directive : directives_in_order())
        text += "    {\"include\": \"#" + rule_name(directive) + "\"},\n";
    return text;
}

// Writes one rule that matches a whole directive line: the keyword, exactly as many parameters as
// the table gives, then the end of the line or a comment. A line with more or fewer does not
// match, and so falls through to "parameter-count".
std::string textmate_rule(Directive directive) {
    const std::vector<const DirectiveEntry*> rows = rows_of(directive);
    // The parameters are taken from the first row alone, so rows that share a directive must agree
    // in the number and kinds of their parameters.
    const DirectiveEntry& row = *rows.front();
    std::vector<std::string> keywords;
    for (const DirectiveEntry* each : rows)
        keywords.push_back(each->keyword);
    const std::string name = rule_name(directive);
    std::string text = "    \"" + name + "\": {\n";
    if (rows.size() > 1) {
        // All keywords but the last, so that the comment reads "A, B and C". There are at least
        // two here, so this list is not empty.
        const std::vector<std::string> first(keywords.begin(), keywords.end() - 1);
        text += "      \"comment\": \"" + joined(first, ", ") + " and " + keywords.back() +
                ": their scope is named after the keyword.\",\n";
        // The scope name is made when a line is matched: ${1:/downcase} is the text of capture 1,
        // the keyword as typed, in lower case. One rule thus gives a different scope for each
        // keyword.
        text += "      \"name\": \"meta.directive.${1:/downcase}.veskar\",\n";
    } else {
        text += "      \"name\": \"meta.directive." + name + ".veskar\",\n";
    }
    // The outer parentheses are capture 1; the inner (?i:...) captures nothing and limits the
    // ignoring of case to the keyword. The keywords can stay in the table's order, because what
    // follows requires a blank, a "!" or the end of the line: a keyword that is only the start of
    // a longer one fails there and the next is tried.
    text += R"x(      "match": "^[ \\t]*((?i:)x" + joined(keywords, "|") + "))";
    // Each parameter adds one capture group that stops at a blank, a tab or "!". For a keyword K
    // with one parameter the finished pattern, as the editor reads it, is ^[ \t]*((?i:K))[ \t]+([^
    // \t!]+)[ \t]*(?=!|$).
    for (int k = 0; k < row.parameter_count; ++k)
        text += R"x([ \\t]+([^ \\t!]+))x";
    // The lookahead leaves the "!" unread, so that the comment rule can still match from there.
    text += R"x([ \\t]*(?=!|$)",)x"
            "\n";
    text += "      \"captures\": {\n";
    text += "        \"1\": {\"name\": \"keyword.other.directive.veskar\"}";
    // Capture 1 is the keyword, so parameter k, counted from 0, is capture k + 2. Each entry
    // writes the comma and newline before itself, which leaves none after the last.
    for (int k = 0; k < row.parameter_count; ++k)
        text += ",\n        \"" + std::to_string(k + 2) + "\": {\"patterns\": [{\"include\": \"#" +
                textmate_kind(row.parameters[k]) + "\"}]}";
    // The comma after the rule is always right, since "parameter-count" follows the rules in the
    // template.
    text += "\n      }\n    },\n";
    return text;
}

std::string textmate_rules() {
    std::string text;
    for (const Directive directive : directives_in_order())
        text += textmate_rule(directive);
    return text;
}

// The keywords longest first, so that none is taken for the start of a longer one.
std::string textmate_keywords() {
    std::vector<std::string> keywords;
    for (const DirectiveEntry& row : directive_table) {
        // Skips the keywords that are as long or longer, so equal lengths keep the table's order.
        // Lengths of 3, 5, 3 and 4 end up as 5, 4, 3, 3.
        auto at = keywords.begin();
        while (at != keywords.end() && at->size() >= std::string(row.keyword).size())
            ++at;
        keywords.insert(at, row.keyword);
    }
    return joined(keywords, "|");
}

std::string textmate_name_rules() {
    std::string text;
    for (const int width : widths_of(ParameterKind::name)) {
        const std::string w = std::to_string(width);
        // One rule for each width, under the key that textmate_kind() refers to. Its first pattern
        // takes up to that many characters, and its lookbehind holds only at the start of the
        // parameter, so it cannot match a second time further on. With a width of 8, a name of 10
        // characters has 8 coloured as a name and 2 left over.
        text += "    \"name-" + w + "\": {\n      \"patterns\": [\n";
        text +=
            R"x(        {"match": "(?<![^ \\t])[^ \\t!]{1,)x" + w +
            R"x(}", "name": "string.unquoted.name.veskar", "captures": {"0": {"patterns": [{"include": "#blank"}]}}},)x"
            "\n";
        // Listed second, so it gets only what the name pattern leaves, the characters beyond the
        // width.
        text += "        {\"include\": \"#too-long\"}\n      ]\n    },\n";
    }
    return text;
}

std::string textmate_grammar() {
    // The directive rules go in before "@KEYWORDS@" is replaced, and replaced() takes the first
    // occurrence, so the rules must not contain that mark themselves.
    std::string text = replaced(textmate_template, "@PATTERNS@", textmate_patterns());
    text = replaced(text, "@DIRECTIVE_RULES@", textmate_rules());
    text = replaced(text, "@KEYWORDS@", textmate_keywords());
    text = replaced(text, "@NAME_RULES@", textmate_name_rules());
    // front() needs at least one identifier width; main() has made sure there is exactly one.
    return replaced(text, "@IDENT_WIDTH@", std::to_string(widths_of(ParameterKind::ident).front()));
}

std::string notepad_grammar() {
    // The keywords go into the XML without escaping, so they must not contain "&" or "<", nor a
    // blank, which would split one into two.
    std::vector<std::string> keywords;
    for (const DirectiveEntry& row : directive_table)
        keywords.push_back(row.keyword);
    return replaced(notepad_template, "@KEYWORDS@", joined(keywords, " "));
}

bool written(const std::string& path, const std::string& text) {
    // Binary mode keeps the newlines as they are, so the files are the same on Windows as
    // elsewhere. An existing file is emptied at once. fopen() creates no folders: those below
    // EDITORS_DIR must be there already.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "veskar-grammars: cannot write %s\n", path.c_str());
        return false;
    }
    const bool complete = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose() stands first in the condition so that the file is closed even after a short write.
    // Its result counts too, because buffered text may reach the disk only then, and a full disk
    // may show up only here. A failure leaves the incomplete file in place.
    if (std::fclose(file) != 0 || !complete) {
        std::fprintf(stderr, "veskar-grammars: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

// Checks the argument and the table, then builds and writes the three files one after the other.
// Exits with 2 for wrong usage, which keeps it apart from the 1 of a failed run.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: veskar-grammars EDITORS_DIR\n");
        return 2;
    }
    // The grammars know one identifier width.
    if (widths_of(ParameterKind::ident).size() != 1) {
        // This comes before anything is written, so the existing grammars stay untouched when the
        // table does not suit them.
        std::fprintf(stderr, "veskar-grammars: the identifiers have more than one width\n");
        return 1;
    }
    const std::string folder = argv[1];
    bool done = written(folder + "/vim/syntax/veskar.vim", vim_grammar());
    // The call stands to the left of && so that it runs even when an earlier file has failed:
    // every file is tried and each failure reported, and done stays false once one has failed.
    done = written(folder + "/vscode/syntaxes/veskar.tmLanguage.json", textmate_grammar()) && done;
    done = written(folder + "/notepad++/VESKAR.xml", notepad_grammar()) && done;
    return done ? 0 : 1;
}
