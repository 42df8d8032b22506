-- Workloads of the arithmetic commands and the statistics functions, beside the shared peers.
local w = arg[1]
local function twice(v) return v * 2 end
local function tak(x, y, z)
  if y < x then return tak(tak(x - 1, y, z), tak(y - 1, z, x), tak(z - 1, x, y)) end
  return z
end
if w == "addloop" then local s = 0; for i = 0, 4999999 do s = s + i end; print(s)
elseif w == "numtext" then local s = 0.0
  for i = 0, 999999 do s = s + tonumber(tostring(i + 0.25)) end
  if s == math.floor(s) then print(string.format("%d", math.floor(s))) else print(s) end
elseif w == "stats" then local l, sum = {}, 0
  for i = 0, 999999 do local x = (i * 7919) % 1000003; l[#l + 1] = x; sum = sum + x end
  table.sort(l); local m = (l[500000] + l[500001]) / 2
  if m == math.floor(m) then m = math.floor(m) end
  print(string.format("%d %s", sum, (m == math.floor(m)) and string.format("%d", m) or tostring(m)))
elseif w == "dispatch" then local t = {total = 0}
  t.keep = function(n) t.total = t.total + n end
  local name = "keep"
  for i = 0, 999999 do t[name](i) end
  print(string.format("%d", t.total))
elseif w == "filelines" then
  local f = io.open("corpus.txt", "rb"); local text = f:read("a"); f:close()
  f = io.open("copy.txt", "wb"); f:write(text); f:close()
  local n, c = 0, 0
  for line in io.lines("copy.txt", "L") do n = n + 1; c = c + #line end
  print(n .. " " .. c)

elseif w == "flatcall" then local s = 0; for i = 0, 999999 do s = s + twice(i) end; print(s)
elseif w == "switch" then local a, b = 0, 0
  for i = 0, 999999 do local k = i % 5
    if k == 0 then a = a + 1 elseif k == 1 or k == 2 then b = b + 2 elseif k == 3 then a = a + 3 else b = b + 1 end
  end
  print(a .. " " .. b)
elseif w == "sortlines" then local l = {}
  for i = 1, 200000 do l[i] = tostring((i * 7919) % 1000003) end
  local n, t = {}, {}
  for line in string.gmatch(table.concat(l, "\n"), "[^\n]+") do n[#n + 1] = line; t[#t + 1] = line end
  table.sort(n, function(a, b) return tonumber(a) < tonumber(b) end); table.sort(t)
  print(table.concat({n[1], n[100000], n[200000], t[1], t[100000], t[200000]}, " "))
elseif w == "chars" then
  local f = io.open("corpus.txt", "rb"); local text = f:read("a"); f:close()
  local n, vowels = 0, "aeiou"
  for i = 1, #text do if vowels:find(text:sub(i, i), 1, true) then n = n + 1 end end
  print(n)
elseif w == "tak" then print(tak(18, 12, 6))
elseif w == "intkeys" then local flags, n = {}, 0
  for i = 1, 1000000 do flags[i] = true end
  for i = 1, 1000000 do if flags[i] then n = n + 1 end end
  print(n)
end
