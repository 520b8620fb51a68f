" Vim compiler file for VESKAR scenery scripts: :make checks the current script with
" every warning (VESKAR --check -W) and the quickfix list takes each diagnostic at its
" line and column. The program is VESKAR on the PATH unless g:veskar_program names it.

if exists('current_compiler')
  finish
endif
let current_compiler = 'veskar'

if exists(':CompilerSet') != 2
  command -nargs=* CompilerSet setlocal <args>
endif

let s:cpo_save = &cpo
set cpo&vim

let s:program = exists('g:veskar_program') ? shellescape(g:veskar_program) : 'VESKAR'
execute 'CompilerSet makeprg=' . escape(s:program, ' \|"') . '\ --check\ -W\ %:S'
unlet s:program

" file:line:column: severity: message, the column left out where there is none, and
" "VESKAR: error: ..." for what belongs to no script line. Each diagnostic is followed
" by the script line and a line of carets under it: those, and all other lines, are
" dropped.
CompilerSet errorformat=
      \%f:%l:%c:\ %trror:\ %m,
      \%f:%l:%c:\ %tarning:\ %m,
      \%f:%l:%c:\ %tote:\ %m,
      \%f:%l:\ %trror:\ %m,
      \%f:%l:\ %tarning:\ %m,
      \%f:%l:\ %tote:\ %m,
      \VESKAR:\ %trror:\ %m,
      \VESKAR:\ %tarning:\ %m,
      \VESKAR:\ %tote:\ %m,
      \%-G%.%#

let &cpo = s:cpo_save
unlet s:cpo_save
