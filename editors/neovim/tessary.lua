-- Tessary's language server for the files of a Qt project. Put this in init.lua, or in a file
-- under lua/ that init.lua requires. Works on Neovim 0.7 and later.
vim.cmd([[
  autocmd BufNewFile,BufRead *.qml setfiletype qml
  autocmd BufNewFile,BufRead *.qrc,*.ui setfiletype xml
]])

-- The project is the folder above the file that holds tessary.json, else the one that holds .git,
-- else the working folder.
local function project_root(file)
  local folder = vim.fn.fnamemodify(file, ":p:h")
  local config = vim.fn.findfile("tessary.json", folder .. ";")
  if config ~= "" then
    return vim.fn.fnamemodify(config, ":p:h")
  end
  local git = vim.fn.finddir(".git", folder .. ";")
  if git ~= "" then
    -- A folder's full path ends in a slash, so the first :h only takes that away.
    return vim.fn.fnamemodify(git, ":p:h:h")
  end
  return vim.fn.getcwd()
end

local clients = {}

vim.api.nvim_create_autocmd("FileType", {
  pattern = { "qml", "javascript", "html", "css", "cpp", "xml" },
  callback = function(args)
    local root = project_root(vim.api.nvim_buf_get_name(args.buf))
    if not clients[root] or vim.lsp.client_is_stopped(clients[root]) then
      clients[root] = vim.lsp.start_client({
        name = "tessary",
        cmd = { "tessary", "lsp" },
        root_dir = root,
      })
    end
    if clients[root] then
      vim.lsp.buf_attach_client(args.buf, clients[root])
    end
  end,
})
