# The X clipboard and the X windows, as the end-to-end tests on X drive
# them. Sourced after e2e_common.sh, by a test that defines window_named
# (the id of Zorvan's visible window with a title, or nothing).

# xclip stays in the foreground (-quiet) serving the text until another
# program takes the clipboard over, so the test knows its process id.
set_clipboard() {
    printf '%s' "$1" >"$work/clipboard"
    start xclip -quiet -selection clipboard -in "$work/clipboard" >/dev/null 2>&1
    wait_until "the clipboard holds \"$1\"" clipboard_is "$1"
}

clipboard() { timeout 2 xclip -selection clipboard -out 2>/dev/null; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }

# Sets `selected` to the text selected in the focused field: Ctrl+C copies it
# over a marker, so an empty selection leaves the marker in place and times out.
read_selected_text() {
    set_clipboard "no selection"
    xdotool key ctrl+c
    wait_until "Ctrl+C copies a selected text" clipboard_differs_from "no selection"
    selected=$(clipboard)
}

clipboard_differs_from() {
    local text
    text=$(clipboard) && [ "$text" != "$1" ]
}

active_window_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

# Waits until Zorvan shows the window with this title and it is active, and
# sets `active` to its id.
wait_for_active_window() {
    local title=$1 id=""
    local tries=$((step_timeout * 10))
    while :; do
        is_running "$zorvan_pid" || fail "zorvan ended while waiting for the \"$title\" window"
        id=$(window_named "$title")
        [ -n "$id" ] && active_window_is "$id" && break
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || fail "timed out after ${step_timeout}s waiting for the active \"$title\" window"
        sleep 0.1
    done
    active=$id
}

type_text() { xdotool type --delay 15 -- "$1"; }

compute() {
    xdotool key Tab
    type_text "$1"
    xdotool key Return
}

open_options() {
    xdotool key alt+o
    wait_for_active_window "Zorvan Options"
}
