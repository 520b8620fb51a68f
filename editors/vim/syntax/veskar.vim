" Vim syntax file for VESKAR scenery scripts (*.vsk).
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
      \ 'SCENERY': ['Hex', 'Coordinate', 'Coordinate', 'Coordinate', 'Coordinate'],
      \ 'LAT_RANGE': ['Coordinate', 'Coordinate'],
      \ 'LOC_AREA': ['Name20'],
      \ 'LOC_AIRPORT': ['Coordinate', 'Coordinate', 'Real', 'Real', 'Hex', 'Hex', 'Integer',
      \                 'Hex', 'Integer', 'Name40'],
      \ 'RUNWAY': ['Integer', 'Coordinate', 'Coordinate', 'Integer', 'Real', 'Integer',
      \            'Integer', 'Hex', 'Integer', 'Integer', 'Integer', 'Digits', 'Digits',
      \            'Integer', 'Real', 'Integer', 'Real'],
      \ 'VOR': ['Integer', 'Coordinate', 'Coordinate', 'Integer', 'Real', 'Frequency',
      \         'Integer', 'Ident', 'Name24'],
      \ 'ILS': ['Integer', 'Coordinate', 'Coordinate', 'Integer', 'Real', 'Frequency',
      \         'Integer', 'Ident', 'Name24', 'Real', 'Real'],
      \ 'ATIS': ['Integer', 'Coordinate', 'Coordinate', 'ComFrequency', 'Integer', 'Integer',
      \          'Integer', 'Integer', 'Message'],
      \ 'NDB': ['Integer', 'Coordinate', 'Coordinate', 'Integer', 'NdbFrequency', 'Ident',
      \         'Name24'],
      \ 'IM': ['Coordinate', 'Coordinate', 'Integer'],
      \ 'MM': ['Coordinate', 'Coordinate', 'Integer'],
      \ 'OM': ['Coordinate', 'Coordinate', 'Integer'],
      \ 'SYNTH': ['Integer', 'Integer'],
      \ 'BLOCK': ['Integer', 'Hex', 'Hex', 'Hex', 'Integer'],
      \ }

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
let s:widths = {'Name20': 20, 'Name24': 24, 'Name40': 40, 'Ident': 5}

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
highlight default link veskarName20 String
highlight default link veskarName24 String
highlight default link veskarName40 String
highlight default link veskarMessage String
highlight default link veskarIdent Identifier
highlight default link veskarBlank SpecialChar
highlight default link veskarCode SpecialChar

unlet s:directives s:start s:number s:decimal s:coordinate s:readable s:widths
unlet s:keyword s:kinds s:kind s:pattern s:width s:index s:contains s:next
let b:current_syntax = 'veskar'

let &cpo = s:cpo_save
unlet s:cpo_save
