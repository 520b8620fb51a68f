" VESKAR scenery scripts.
autocmd BufRead,BufNewFile *.vsk setfiletype veskar
