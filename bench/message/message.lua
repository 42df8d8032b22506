-- 1,000,000 calls of an empty method found three metatables up: the peer of bench/message/run.
local Stack = {}
Stack.__index = Stack
function Stack.ping(self) end
local Background = setmetatable({}, Stack)
Background.__index = Background
local Card = setmetatable({}, Background)
Card.__index = Card
local Button = setmetatable({}, Card)
Button.__index = Button

local count = tonumber(arg[1]) or 1000000
local button = setmetatable({}, Button)
local handled = 0
for _ = 1, count do
    button:ping()
    handled = handled + 1
end
print(handled)
