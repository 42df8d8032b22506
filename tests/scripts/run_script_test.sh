#!/bin/sh
# Runs one script test: packs the test's scripts into a temporary copy of the engine, runs it
# without a user interface and compares what it prints and its exit status with the expected ones.
#
#   run_script_test.sh ENGINE MAKE_STACK PACK TEST_FOLDER
#
# The test folder holds stack.zts (the main stack's script), optionally card.zts (its card's
# script) and startup.zts (the startup script), expected.txt (the standard output) and optionally
# status (the exit status, 0 when absent) and stderr.txt (the standard error, with the folder the
# engine runs from written as WORK). Each stacks/NAME.zts becomes a stack file NAME.stk (a stack
# named NAME) beside the engine, in the folder that is HOME while it runs.
set -u
engine=$1 make_stack=$2 pack=$3 folder=$4
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

card=
[ -f "$folder/card.zts" ] && card="$folder/card.zts"
"$make_stack" "$work/main.stk" "$(basename "$folder")" "$folder/stack.zts" $card || exit 1
if [ -d "$folder/stacks" ]; then
    for script in "$folder"/stacks/*.zts; do
        name=$(basename "$script" .zts)
        "$make_stack" "$work/$name.stk" "$name" "$script" || exit 1
    done
fi
startup=
[ -f "$folder/startup.zts" ] && startup="--startup-script $folder/startup.zts"
"$pack" "$engine" "$work/project" --main-stack "$work/main.stk" $startup || exit 1

expected_status=0
[ -f "$folder/status" ] && expected_status=$(cat "$folder/status")
HOME="$work" timeout 60 "$work/project" -ui >"$work/out.txt" 2>"$work/err.txt"
status=$?
failed=0
if [ "$status" -ne "$expected_status" ]; then
    echo "exit status $status, expected $expected_status"
    failed=1
fi
if ! diff -u "$folder/expected.txt" "$work/out.txt"; then
    failed=1
fi
if [ -f "$folder/stderr.txt" ]; then
    sed "s|$work|WORK|g" "$work/err.txt" >"$work/err_relative.txt"
    if ! diff -u "$folder/stderr.txt" "$work/err_relative.txt"; then
        failed=1
    fi
fi
if [ "$failed" -ne 0 ]; then
    echo "--- standard error:"
    cat "$work/err.txt"
fi
exit $failed
