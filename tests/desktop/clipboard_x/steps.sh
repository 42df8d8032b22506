# Needs xclip, which reads and sets the display's clipboard as another program. The X server takes
# requests of about 4 MB at most (xvfb-args): ten megabytes must go in pieces either way.
clip_out() { timeout 20 xclip -selection clipboard -o "$@"; }

step "the stack opens"
expect_log "opened"

step "a copy in the stack is read by another program as text"
x click "$title" 70 35
expect_log "copied"
got=$(clip_out) || fail "xclip could not read the clipboard"
[[ "$got" == "Grüße, 1 € from the stack" ]] || fail "xclip read \"$got\""
got=$(clip_out -t text/plain\;charset=utf-8) || fail "no text/plain"
[[ "$got" == "Grüße, 1 € from the stack" ]] || fail "text/plain read \"$got\""
got=$(clip_out -t STRING | iconv -f latin1 -t utf-8) || fail "no STRING"
[[ "$got" == "Grüße, 1 ? from the stack" ]] || fail "STRING read \"$got\""

step "the copy lists its targets"
targets=$(clip_out -t TARGETS | sort | tr '\n' ' ')
for want in TARGETS UTF8_STRING "text/plain;charset=utf-8" STRING; do
    grep -q -w -F -- "$want" <<<"${targets// /$'\n'}" || fail "the targets ($targets) lack $want"
done

step "an html copy is read as text/html"
x click "$title" 190 35
expect_log "copied html"
got=$(clip_out -t text/html) || fail "no text/html"
[[ "$got" == "<b>bold</b>" ]] || fail "text/html read \"$got\""

step "text another program copied is pasted in the stack"
printf 'from outside, ünï' | timeout 20 xclip -selection clipboard -i -quiet &
clip_pid=$!
settle 0.5
x click "$title" 70 85
expect_log "pasted from outside, true"
x click "$title" 190 85
expect_log "keys text,unicode,styles,rtf,html"
kill "$clip_pid" 2>/dev/null
wait "$clip_pid" 2>/dev/null

step "text another program offers only as Latin-1 is pasted"
printf 'caf\xe9' | timeout 20 xclip -selection clipboard -t STRING -i -quiet &
clip_pid=$!
settle 0.5
x click "$title" 190 185
expect_log "latin true"
kill "$clip_pid" 2>/dev/null
wait "$clip_pid" 2>/dev/null

step "a picture another program copied is pasted, and copied back whole"
picture="$folder/../graphics_images/red.png"
timeout 20 xclip -selection clipboard -t image/png -i -quiet "$picture" &
clip_pid=$!
settle 0.5
x click "$title" 190 135
expect_log "image $(stat -c %s "$picture") true"
kill "$clip_pid" 2>/dev/null
wait "$clip_pid" 2>/dev/null
clip_out -t TARGETS | grep -q -x image/png || fail "the picture is not offered as image/png"
clip_out -t image/png | cmp -s - "$picture" || fail "the picture read back differs"

step "ten megabytes copied in the stack are read in pieces"
x click "$title" 70 135
expect_log "copied 10485763" 30
size=$(clip_out | wc -c)
[[ "$size" == 10485763 ]] || fail "xclip read $size bytes"
[[ "$(clip_out | tail -c 7)" == "6789end" ]] || fail "the big copy's end differs"

step "ten megabytes another program copied are pasted in pieces"
big="$output/$name-big.txt"
{ head -c 10485760 /dev/zero | tr '\0' 'a'; printf 'zend'; } >"$big"
timeout 60 xclip -selection clipboard -i -quiet "$big" &
clip_pid=$!
settle 0.5
x click "$title" 70 185
expect_log "read 10485764 aaaaa azend" 30
kill "$clip_pid" 2>/dev/null
wait "$clip_pid" 2>/dev/null
rm -f "$big"
