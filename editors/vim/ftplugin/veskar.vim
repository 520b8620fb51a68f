" Vim filetype plugin for VESKAR scenery scripts: "!" comments, a parameter as a word,
" and :make checking the script with VESKAR.
if exists('b:did_ftplugin')
  finish
endif
let b:did_ftplugin = 1

setlocal comments=:! commentstring=!\ %s
" A parameter runs from blank to blank, so that w, * and the like take a whole
" coordinate or name.
setlocal iskeyword=33-126,^!
compiler veskar

let b:undo_ftplugin = 'setlocal comments< commentstring< iskeyword< makeprg< errorformat<'
