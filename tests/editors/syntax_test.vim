" The Vim support, tested in Vim itself: the file type of *.vsk, the syntax groups of
" the lines in cases.json and of both examples, and :make with the compiler plugin on
" broken.vsk and on a script that does not exist.
"
"   VESKAR_SOURCE_DIR=... VESKAR_PROGRAM=.../VESKAR vim -es -N -u NONE -i NONE -S syntax_test.vim

let s:source_dir = $VESKAR_SOURCE_DIR
" The files are opened where they lie, in the source tree: no swap file beside them,
" which other tests, running at the same time, would find there.
set noswapfile
let s:test_dir = s:source_dir . '/tests/editors'
let g:veskar_program = $VESKAR_PROGRAM
let s:table = json_decode(join(readfile(s:test_dir . '/cases.json'), "\n"))
let s:passed = 0
let s:failed = 0

" Only the files under test and Vim's own, whatever the user has installed.
execute 'set runtimepath=' . fnameescape(s:source_dir . '/editors/vim') . ',$VIMRUNTIME'
filetype plugin on
syntax on

" Counts a check as passed when it added no error to v:errors.
function s:Tally(errors_before) abort
  if len(v:errors) == a:errors_before
    let s:passed += 1
  else
    let s:failed += 1
  endif
endfunction

function s:Group(line, column) abort
  return synIDattr(synID(a:line, a:column, 1), 'name')
endfunction

" The column of the nth occurrence of the text in the line, counted from 1.
function s:Column(line, text, nth) abort
  let l:at = -1
  for l:k in range(a:nth)
    let l:at = stridx(a:line, a:text, l:at + 1)
  endfor
  return l:at + 1
endfunction

function s:CheckCases() abort
  enew!
  setfiletype veskar
  call setline(1, map(copy(s:table.cases), 'v:val.line'))
  for l:n in range(len(s:table.cases))
    let l:case = s:table.cases[l:n]
    let l:column = s:Column(l:case.line, l:case.find, get(l:case, 'nth', 1))
    let l:before = len(v:errors)
    if l:column == 0
      call add(v:errors, printf('"%s" not found in %s', l:case.find, l:case.line))
    endif
    for l:c in range(l:column, l:column + strlen(l:case.find) - 1)
      call assert_equal(l:case.group, s:Group(l:n + 1, l:c),
            \ printf('"%s" in %s, column %d', l:case.find, l:case.line, l:c))
    endfor
    call s:Tally(l:before)
  endfor
endfunction

" The examples are correct scripts: each directive line begins with a keyword, and
" every character that is not a blank belongs to a group, none of them an error.
function s:CheckExamples() abort
  let l:errors = ['veskarUnknown', 'veskarCountError', 'veskarUnread', 'veskarTooLong',
        \ 'veskarBadCode']
  for l:name in ['egll.vsk', 'kbuf.vsk']
    execute 'edit! ' . fnameescape(s:source_dir . '/examples/' . l:name)
    let l:before = len(v:errors)
    call assert_equal('veskar', &filetype, l:name)
    let l:directives = 0
    for l:n in range(1, line('$'))
      let l:line = getline(l:n)
      let l:first = match(l:line, '[^ \t]') + 1
      if l:first == 0
        continue
      endif
      if l:line[l:first - 1] !=# '!'
        let l:directives += 1
        call assert_equal('veskarKeyword', s:Group(l:n, l:first), l:name . ':' . l:n)
      endif
      for l:c in range(l:first, strlen(l:line))
        let l:group = s:Group(l:n, l:c)
        if l:line[l:c - 1] !~# '[ \t]' && (l:group ==# '' || index(l:errors, l:group) >= 0)
          call add(v:errors, printf('%s:%d:%d is in group "%s"', l:name, l:n, l:c, l:group))
          break
        endif
      endfor
    endfor
    call assert_true(l:directives >= 10, l:name . ': ' . l:directives . ' directive lines')
    call s:Tally(l:before)
  endfor
endfunction

" :make on broken.vsk: one quickfix entry for each diagnostic, at its line and column;
" the script lines and caret lines that follow the diagnostics give none.
function s:CheckMake() abort
  let l:types = {'error': 'e', 'warning': 'w', 'note': 'n'}
  execute 'edit! ' . fnameescape(s:test_dir . '/broken.vsk')
  silent make!
  let l:entries = getqflist()
  let l:before = len(v:errors)
  call assert_equal(len(s:table.diagnostics), len(l:entries), 'entries of broken.vsk')
  for l:k in range(min([len(l:entries), len(s:table.diagnostics)]))
    let l:entry = l:entries[l:k]
    let l:expected = s:table.diagnostics[l:k]
    call assert_equal(['broken.vsk', l:expected.line, l:expected.column,
          \ l:types[l:expected.severity]],
          \ [fnamemodify(bufname(l:entry.bufnr), ':t'), l:entry.lnum, l:entry.col, l:entry.type],
          \ 'entry ' . (l:k + 1))
    call assert_match('^\V' . escape(l:expected.start, '\'), l:entry.text, 'entry ' . (l:k + 1))
  endfor
  call s:Tally(l:before)

  " A script that can't be opened: an error of no file and no line.
  execute 'edit! ' . fnameescape(s:test_dir . '/no such script.vsk')
  silent make!
  let l:before = len(v:errors)
  call assert_equal([[0, 0, 'e', 1]],
        \ map(getqflist(), '[v:val.bufnr, v:val.lnum, v:val.type, v:val.valid]'))
  call assert_match("^can't open the script '.*no such script.vsk'",
        \ get(getqflist(), 0, {'text': ''}).text)
  call s:Tally(l:before)

  " A diagnostic placed on a line but at no column, parsed with the error format of the
  " compiler plugin.
  let l:lines = ['broken.vsk:12: warning: text [-Wunused]', 'VOR 1', '^~~']
  let l:items = getqflist({'lines': l:lines, 'efm': &errorformat}).items
  let l:before = len(v:errors)
  call assert_equal([[12, 0, 'w', 'text [-Wunused]']],
        \ map(l:items, '[v:val.lnum, v:val.col, v:val.type, v:val.text]'))
  call s:Tally(l:before)
endfunction

try
  call s:CheckCases()
  call s:CheckExamples()
  call s:CheckMake()
catch
  call add(v:errors, 'exception: ' . v:exception . ' at ' . v:throwpoint)
  let s:failed += 1
endtry

call writefile(map(copy(v:errors), '"FAILED " . v:val')
      \ + [printf('%d passed, %d failed', s:passed, s:failed)], '/dev/stdout')
if empty(v:errors)
  qall!
endif
cquit!
