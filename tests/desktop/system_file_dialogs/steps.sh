# Each dialog is the toolkit's own window, above the stack; a path is typed into its location entry
# (ctrl+L), the type filter chosen from its list, and Escape cancels.
mkdir -p "$work/files" "$work/out"
for f in a.txt b.csv c.txt; do echo "$f" >"$work/files/$f"; done

# type_path PATH: the location entry takes the path and the dialog answers.
type_path() {
    x key ctrl+l
    x type "$1"
    settle 0.5
    x key Return
}

# open_dialog TITLE: waits for the dialog to show and settle (it is fitted to the screen once
# shown) and gives its size in w and h.
open_dialog() {
    x wait-window "$1" 5000 >/dev/null
    settle 0.6
    read -r _ _ w h <<<"$(x wait-window "$1" 5000)"
}

step "the system's file dialogs are there"
expect_log "selectors true"
x click "$title" 200 200

step "one file of the second type: its path, and the type chosen"
x key o
open_dialog "Open Test"
x click "Open Test" $((w - 40)) $((h - 70))
settle 0.5
x key Down Return
settle 0.3
type_path "$work/files/b.csv"
expect_log "one:$work/files/b.csv:All"
x wait-gone "Open Test" 5000

step "three files chosen together, in order"
x key m
open_dialog "Open Many"
type_path "$work/files/"
settle 0.5
x key ctrl+a
settle 0.3
x key Return
expect_log "many:3:$work/files/a.txt:$work/files/c.txt"

step "a file saved in a folder made in the dialog"
x key s
open_dialog "Save Test"
x click "Save Test" $((w - 25)) 77
settle 0.5
x type made
x key Return
settle 0.8
x click "Save Test" $((w - 50)) $((h - 24))
expect_log "save:$work/out/made/proposed.txt:"
[[ -d "$work/out/made" ]] || fail "the dialog made no folder"

step "a folder"
x key f
open_dialog "Folder Test"
type_path "$work/files"
expect_log "folder:$work/files:"

step "a cancelled dialog gives Cancel"
x key o
open_dialog "Open Test"
x key Escape
expect_log "one::Cancel"
x wait-gone "Open Test" 5000
