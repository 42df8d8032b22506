# Needs xclip, which reads and sets the display's selection as another program.
primary_out() { timeout 20 xclip -selection primary -o "$@"; }

# primary_is TEXT: within 3 s another program reads TEXT as the selection; with no TEXT, within
# 3 s nothing is offered.
primary_is() {
    local i got
    for i in $(seq 30); do
        if got=$(primary_out 2>/dev/null); then
            [[ $# -gt 0 && "$got" == "$1" ]] && return 0
        else
            [[ $# -eq 0 ]] && return 0
        fi
        sleep 0.1
    done
    fail "the selection read is \"$got\", not \"${1-(none)}\""
}

step "a click puts the caret at the start of the field and selects nothing"
expect_log "opened"
x click "$title" 22 40
expect_log "selected 0"

step "each selection made with the keys is offered, and a key that leaves nothing selected gives it up"
# keys | chars selected | what another program reads (empty: nothing offered)
while IFS='|' read -r keys count want; do
    for key in $keys; do x key "$key"; done
    expect_log "selected $count"
    if [[ -n "$want" ]]; then primary_is "$want"; else primary_is; fi
done <<'TABLE'
shift+Right shift+Right shift+Right shift+Right shift+Right|5|Grüße
shift+End|12|Grüße € side
Left|0|
shift+ctrl+End|12|Grüße € side
shift+Left shift+Left shift+Left shift+Left shift+Left|7|Grüße €
TABLE

step "another program's selection is kept while a key changes nothing selected"
printf 'elsewhere' | timeout 20 xclip -selection primary -i -quiet &
xclip_pid=$!
primary_is elsewhere
x key Left
expect_log "selected 0"
x key Right
expect_log "selected 0"
primary_is elsewhere
kill "$xclip_pid" 2>/dev/null
wait "$xclip_pid" 2>/dev/null

step "a script's select is offered as the user's selection is"
x click "$title" 70 115
expect_log "script selected"
primary_is "€ side"
