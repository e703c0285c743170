# The X clipboard, as the end-to-end tests on X set it and read it back.
# Sourced after e2e_common.sh.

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
