-- Neovim's built-in LSP client started on a script, with veskar-lsp as its server: writes what
-- the editor saw (the diagnostics, a hover, the buffer after a quick fix, the diagnostics
-- published for it and a hover on the fixed value, a line typed with a letter outside ASCII
-- and its fix, the diagnostics under new settings, the server's exit) to a file that
-- run-nvim-test compares. Written for the client of Neovim 0.7 (start_client and
-- buf_attach_client). Every wait has a deadline: a
-- server that does not answer ends the run with a message and a failing status, never a hang.
--
-- Environment: VESKAR_LSP (the server), VESKAR_SCRIPT (the .vsk to open), VESKAR_SEEN (where
-- to write what was seen).

local server = os.getenv('VESKAR_LSP')
local script = os.getenv('VESKAR_SCRIPT')
local seen_path = os.getenv('VESKAR_SEEN')

-- Long enough for a sanitizer build on a loaded machine; a working server answers in
-- milliseconds.
local deadline_ms = 30000

-- A message is compared by its start only: enough to tell the diagnostics apart, while the
-- advice that follows may be reworded without touching this test.
local message_start_chars = 40

local function message_start(message)
  return (vim.fn.strcharpart(message, 0, message_start_chars):gsub('%s+$', ''))
end

local seen = {}
local function say(text)
  for line in (text .. '\n'):gmatch('(.-)\n') do
    table.insert(seen, line)
  end
end

local function wait_for(what, condition)
  if not vim.wait(deadline_ms, condition, 10) then
    error('no ' .. what .. ' within ' .. deadline_ms .. ' ms', 0)
  end
end

local severity_names = { [vim.diagnostic.severity.ERROR] = 'error',
                         [vim.diagnostic.severity.WARN] = 'warning',
                         [vim.diagnostic.severity.INFO] = 'information',
                         [vim.diagnostic.severity.HINT] = 'hint' }

-- Places as the compiler names them: 1-based line and byte column.
local function say_diagnostics(bufnr, options)
  local list = vim.diagnostic.get(bufnr, options)
  table.sort(list, function(a, b)
    if a.lnum ~= b.lnum then return a.lnum < b.lnum end
    return a.col < b.col
  end)
  for _, d in ipairs(list) do
    say(string.format('%d:%d %s %s %s: %s', d.lnum + 1, d.col + 1,
                      severity_names[d.severity] or tostring(d.severity), d.source or '-',
                      d.code or '-', message_start(d.message)))
    local related = d.user_data and d.user_data.lsp and d.user_data.lsp.relatedInformation
    for _, note in ipairs(related or {}) do
      say(string.format('  note %d:%d: %s', note.location.range.start.line + 1,
                        note.location.range.start.character + 1,
                        message_start(note.message)))
    end
  end
end

local function line_of(bufnr, number)
  return vim.api.nvim_buf_get_lines(bufnr, number - 1, number, true)[1]
end

-- The 0-based UTF-16 position of the middle of the first `text` on line `number` (an ASCII
-- line, where a byte is a unit).
local function position_in(bufnr, number, text)
  local start = line_of(bufnr, number):find(text, 1, true)
  if start == nil then error('no "' .. text .. '" on line ' .. number, 0) end
  return { line = number - 1, character = start - 1 + math.floor(#text / 2) }
end

local function request(client, bufnr, method, params)
  local answer, failure = client.request_sync(method, params, deadline_ms, bufnr)
  if answer == nil then error(method .. ': ' .. (failure or 'not sent'), 0) end
  if answer.err ~= nil then error(method .. ': ' .. vim.inspect(answer.err), 0) end
  return answer.result
end

-- Asks for the quick fix of the diagnostic with `code` on line `number` as the editor asks
-- (the line's diagnostics as the client holds them, in the request's context), says what is
-- offered and applies the first.
local function apply_quick_fix(client, bufnr, number, code)
  local uri = vim.uri_from_bufnr(bufnr)
  local wanted
  for _, d in ipairs(vim.lsp.diagnostic.get_line_diagnostics(bufnr, number - 1, {}, client.id)) do
    if d.code == code then wanted = d end
  end
  if wanted == nil then error('no ' .. code .. ' diagnostic on line ' .. number, 0) end
  local actions = request(client, bufnr, 'textDocument/codeAction', {
    textDocument = { uri = uri },
    range = wanted.range,
    context = { diagnostics = { wanted } },
  })
  say('code actions on line ' .. number .. ':')
  for _, action in ipairs(actions or {}) do
    local fixed = action.diagnostics and action.diagnostics[1]
    say(string.format('%s (%s%s, for %s)', action.title, action.kind or '-',
                      action.isPreferred and ', preferred' or '', fixed and fixed.code or '-'))
  end
  if actions == nil or actions[1] == nil or actions[1].edit == nil then
    error('no code action with an edit on line ' .. number, 0)
  end
  vim.lsp.util.apply_workspace_edit(actions[1].edit, client.offset_encoding)
end

-- Ended by force when the test fails, so that no server is left behind.
local client_id

local function run()
  vim.cmd('edit ' .. vim.fn.fnameescape(script))
  local bufnr = vim.api.nvim_get_current_buf()
  local uri = vim.uri_from_bufnr(bufnr)

  local exit_code
  client_id = vim.lsp.start_client {
    name = 'veskar-lsp',
    cmd = { server },
    root_dir = vim.fn.fnamemodify(script, ':h'),
    on_exit = function(code) exit_code = code end,
  }
  if client_id == nil then error('the client did not start ' .. server, 0) end
  vim.lsp.buf_attach_client(bufnr, client_id)
  local client = vim.lsp.get_client_by_id(client_id)
  wait_for('answer to initialize', function() return client.initialized or exit_code ~= nil end)
  if exit_code ~= nil then error('the server ended with ' .. exit_code .. ' at its start', 0) end

  wait_for('diagnostics', function() return #vim.diagnostic.get(bufnr) > 0 end)
  say('diagnostics:')
  say_diagnostics(bufnr)

  local hover = request(client, bufnr, 'textDocument/hover', {
    textDocument = { uri = uri },
    position = position_in(bufnr, 13, '113.60'),
  })
  if hover == nil then error('no hover on line 13', 0) end
  say('hover on line 13 at 113.60:')
  say(hover.contents.value or vim.inspect(hover.contents))

  -- The quick fix offered for the frequency warning on line 5.
  local line_diagnostics = vim.diagnostic.get(bufnr, { lnum = 4 })
  apply_quick_fix(client, bufnr, 5, 'frequency')
  say('line 5 after the fix:')
  say(line_of(bufnr, 5))

  -- The edit reaches the server as a change, and the diagnostics it publishes for it lack the
  -- one that was fixed.
  wait_for('diagnostics after the fix', function()
    return #vim.diagnostic.get(bufnr, { lnum = 4 }) < #line_diagnostics
  end)
  say('diagnostics after the fix:')
  say_diagnostics(bufnr)

  -- The server's copy of the line is the buffer's: the fixed value reads as what it stands for.
  local fixed_hover = request(client, bufnr, 'textDocument/hover', {
    textDocument = { uri = uri },
    position = position_in(bufnr, 5, '1850'),
  })
  if fixed_hover == nil then error('no hover on the fixed value', 0) end
  say('hover on line 5 at 1850:')
  say(fixed_hover.contents.value or vim.inspect(fixed_hover.contents))

  -- A letter outside ASCII typed into a name, and a comma for the decimal point after it: the
  -- change's range, the warning's column and the fix's range are counted in UTF-16 units by
  -- the server and in bytes by the buffer, and meet only if both count right.
  local name = line_of(bufnr, 8):find('HEATHROW', 1, true) - 1
  vim.api.nvim_buf_set_text(bufnr, 7, name + 6, 7, name + 7, { '\195\147' }) -- Ó in UTF-8
  local course = line_of(bufnr, 8):find('269.72', 1, true) - 1
  vim.api.nvim_buf_set_text(bufnr, 7, course + 3, 7, course + 4, { ',' })
  wait_for('diagnostics of the typed line', function()
    return #vim.diagnostic.get(bufnr, { lnum = 7 }) == 3
  end)
  say('line 8 typed:')
  say(line_of(bufnr, 8))
  say_diagnostics(bufnr, { lnum = 7 })
  apply_quick_fix(client, bufnr, 8, 'unread')
  say('line 8 after the fix:')
  say(line_of(bufnr, 8))
  wait_for('diagnostics after the second fix', function()
    return #vim.diagnostic.get(bufnr, { lnum = 7 }) == 2
  end)
  say_diagnostics(bufnr, { lnum = 7 })

  -- Settings as a configuration of Neovim sends them (this client is not asked for them):
  -- the open script is checked again without the warning they turn off.
  client.notify('workspace/didChangeConfiguration',
                { settings = { veskar = { warnings = { '-Wno-encoding' } } } })
  wait_for('diagnostics under new settings', function()
    return #vim.diagnostic.get(bufnr, { lnum = 7 }) == 1
  end)
  say('line 8 with -Wno-encoding:')
  say_diagnostics(bufnr, { lnum = 7 })

  vim.lsp.stop_client(client_id)
  wait_for('end of the server', function() return exit_code ~= nil end)
  say('server exit status: ' .. exit_code)
end

local ok, failure = xpcall(run, debug.traceback)
if not ok then
  say('FAILED: ' .. failure)
  if client_id ~= nil then vim.lsp.stop_client(client_id, true) end
end
vim.fn.writefile(seen, seen_path)
if ok then
  vim.cmd('qall!')
else
  vim.cmd('cquit 1')
end
