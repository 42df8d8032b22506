# Needs xclip, which reads and sets the display's selection as another program. The X server
# takes the 8-bit STRING target as Latin-1.
primary_out() { timeout 20 xclip -selection primary -o "$@"; }

step "a drag across the field selects its text"
expect_log "opened"
x drag "$title" 22 40 375 40
expect_log "selected 12"

step "another program reads the selection in each text target and lists them"
# target | what xclip reads
while IFS='|' read -r target want; do
    got=$(primary_out -t "$target" | iconv -f "$( [[ $target == STRING ]] && echo latin1 || echo utf-8)" -t utf-8) ||
        fail "xclip could not read $target"
    [[ "$got" == "$want" ]] || fail "xclip read \"$got\" as $target"
done <<'TABLE'
UTF8_STRING|Grüße € side
text/plain;charset=utf-8|Grüße € side
STRING|Grüße ? side
TABLE
targets=$(primary_out -t TARGETS) || fail "no targets"
for target in TARGETS UTF8_STRING STRING; do
    grep -q -x -F "$target" <<<"$targets" || fail "the targets \"$targets\" lack $target"
done
grep -q -x -F image/png <<<"$targets" && fail "the selection offers an image"

step "a selection of another program takes the desktop's selection"
printf 'elsewhere' | timeout 20 xclip -selection primary -i -quiet &
xclip_pid=$!
settle 0.5
[[ $(primary_out) == elsewhere ]] || fail "the other program's selection is not read"
kill "$xclip_pid" 2>/dev/null
wait "$xclip_pid" 2>/dev/null

step "a new selection in the field is offered again, and a click that selects nothing gives it up"
x drag "$title" 22 40 375 40
expect_log "selected 12"
[[ $(primary_out) == "Grüße € side" ]] || fail "the new selection is not offered"
x click "$title" 200 200
x click "$title" 60 40
settle
primary_out >/dev/null 2>&1 && fail "the selection is still offered: \"$(primary_out)\""
true
