#!/bin/bash
# Drives zorvan.exe under wine on a private X server with openbox, as a
# person would: xdotool types and presses keys, xclip puts text on the X
# clipboard, which wine's clipboard bridges to the Windows one, and reads it
# back. The wine prefix is the test's own, started with the display (a
# prefix first started without one cannot open windows). Every wait is
# bounded, and every process the test starts is ended on every way out.
#
# Usage: calculator_wine_e2e.sh BUILD_DIR
# The screenshot calculator-wine.png is saved into BUILD_DIR.
set -euo pipefail

build_dir=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
zorvan_exe=$build_dir/bin/zorvan.exe

# RFC 2289 Appendix C's MD5 vector, and the response for the challenge
# auto decrement makes of it.
md5_challenge="otp-md5 99 test"
md5_pass_phrase="This is a test."
md5_response="bail tuft bits gang chef thy"
md5_rewritten="otp-md5 98 test"
md5_rewritten_response="web fowl muck me lob and"

# shellcheck source=../e2e_common.sh
. "$here/../e2e_common.sh"
# shellcheck source=../x_desktop.sh
. "$here/../x_desktop.sh"
# A wine run takes longer than a native one, the first of a fresh prefix most.
step_timeout=${ZORVAN_E2E_TIMEOUT:-30}
window=""
selected=""

export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# The prefix's server goes before the folder does.
end_wine() {
    wineserver -k 2>/dev/null || true
    cleanup
}
trap end_wine EXIT

# --- windows -----------------------------------------------------------------

# wine names no process of its windows that the test could know.
window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true; }
window_is_gone() { [ -z "$(window_named "$1")" ]; }

start_zorvan() {
    start wine "$zorvan_exe" >>"$work/zorvan.log" 2>&1
    zorvan_pid=$!
    wait_for_active_window Zorvan
    window=$active
}

# Asks the window manager to activate the window, and gives it a second.
activated() {
    xdotool windowactivate "$1" 2>/dev/null || true
    local tries=10
    until active_window_is "$1"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

# The challenge field, focused and selected by every activation: a window
# minimised and restored is activated again. The window manager restores a
# window and hands it the focus at once, and wine 10 turns that focus down,
# for every program (Notepad too): it offers the focus before wine has taken
# in that the window is no longer minimised, and wine gives none to a
# minimised window. The window comes back inactive, and a person clicks it;
# the test asks for its activation again.
read_challenge_field() {
    xdotool windowminimize --sync "$window" 2>/dev/null
    wait_until "the calculator window is active again" activated "$window"
    read_selected_text
}

profile_bytes() { od -An -c "$profile" 2>/dev/null || echo "no profile file"; }

# --- the test steps ----------------------------------------------------------

start_desktop() {
    step="start the X server, the window manager and the wine prefix"
    make_private_home
    start_x_server
    # The window manager gives the activation that auto paste acts on.
    start openbox --sm-disable --startup "touch $work/openbox-ready" >"$work/openbox.log" 2>&1
    wait_until "openbox has started" test -e "$work/openbox-ready"
    # A persistent server, then the prefix, neither with the test's streams:
    # services that inherit them would keep them open.
    mkdir "$WINEPREFIX"
    wineserver -p </dev/null >/dev/null 2>&1
    wineboot -i </dev/null >"$work/wineboot.log" 2>&1 || fail "wineboot failed: $(cat "$work/wineboot.log")"
    local users=("$WINEPREFIX"/drive_c/users/*/AppData/Roaming)
    profile=${users[0]}/zorvan.ini
    [ -d "${users[0]}" ] || fail "the prefix has no roaming application data folder"
}

step_1_auto_paste_on_start() {
    step="1 (auto paste from the X clipboard on start)"
    set_clipboard "$md5_challenge"
    start_zorvan
    read_selected_text
    [ "$selected" = "$md5_challenge" ] || fail "the challenge field holds \"$selected\" selected, not \"$md5_challenge\""
}

step_2_compute_and_copy() {
    step="2 (typing and Return; the response on the clipboard in lower case)"
    compute "$md5_pass_phrase"
    wait_until "the clipboard holds \"$md5_response\"" clipboard_is "$md5_response"
    # With the marks that keep it out of clipboard history, the cloud
    # clipboard and the clipboard's watchers, which wine's bridge offers as
    # targets of their own.
    local targets mark
    targets=$(timeout 2 xclip -selection clipboard -target TARGETS -out)
    for mark in ExcludeClipboardContentFromMonitorProcessing CanIncludeInClipboardHistory CanUploadToCloudClipboard; do
        grep -qxF "$mark" <<<"$targets" || fail "the clipboard offers no $mark: $(tr '\n' ' ' <<<"$targets")"
    done
    import -window root "$build_dir/calculator-wine.png"
}

step_3_escape_stores_the_profile() {
    step="3 (Escape stores the position; the profile file in %APPDATA%)"
    xdotool key Escape
    wait_for_zorvan_to_end
    [ -f "$profile" ] || fail "no profile file at $profile"
    local key expected
    for key in X Y Challenge; do
        case $key in
        X | Y) expected=20 ;;
        Challenge) expected=$md5_challenge ;;
        esac
        profile_value_is "$key" "$expected" || fail "$key is \"$(profile_value "$key")\", not \"$expected\""
    done
    [ ! -e "$WINEPREFIX/drive_c/windows/zorvan.ini" ] || fail "a profile file in the Windows directory"
}

step_4_options_cancel_and_save() {
    step="4 (the options window: Cancel writes nothing, Save the five keys)"
    set_clipboard "$md5_challenge"
    start_zorvan
    local before
    before=$(profile_bytes)
    open_options
    xdotool key alt+d alt+l alt+4 Escape
    wait_until "the options window has closed" window_is_gone "Zorvan Options"
    [ "$(profile_bytes)" = "$before" ] || fail "Cancel changed the profile file"

    open_options
    xdotool key alt+d alt+l Return
    wait_until "the options window has closed" window_is_gone "Zorvan Options"
    local key expected
    for key in AutoCopy AutoPaste AutoDecrement AutoClear Algorithm; do
        case $key in
        Algorithm) expected=MD5 ;;
        *) expected=1 ;;
        esac
        wait_until "$key is $expected" profile_value_is "$key" "$expected"
    done
    # In the order the options window writes them, after the keys already there.
    local order
    order=$(tr -d '\r' <"$profile" | sed -n 's/^\(AutoCopy\|AutoPaste\|AutoDecrement\|AutoClear\|Algorithm\)=.*/\1/p' | tr '\n' ' ')
    [ "$order" = "AutoCopy AutoPaste AutoDecrement AutoClear Algorithm " ] || fail "the keys were written as: $order"
}

step_5_auto_decrement_and_auto_clear() {
    step="5 (auto decrement and auto clear)"
    wait_until "the calculator window is active again" active_window_is "$window"
    compute "$md5_pass_phrase"
    wait_until "the clipboard holds \"$md5_response\"" clipboard_is "$md5_response"
    wait_until "the rewritten challenge is stored" profile_value_is Challenge "$md5_rewritten"
    read_challenge_field
    [ "$selected" = "$md5_rewritten" ] || fail "the challenge field holds \"$selected\", not \"$md5_rewritten\""
    # The pass phrase typed again goes into an empty field: the response is
    # the rewritten challenge's, not that of the pass phrase twice.
    set_clipboard "no response"
    compute "$md5_pass_phrase"
    wait_until "the clipboard holds \"$md5_rewritten_response\"" clipboard_is "$md5_rewritten_response"
}

step_6_error_box() {
    step="6 (the error box for an invalid challenge)"
    read_challenge_field
    type_text "otp-md5 0 test"
    xdotool key Return
    wait_for_active_window Error
    xdotool key Return
    wait_until "the calculator window is active again" active_window_is "$window"
}

step_7_close_box_stores_the_position() {
    step="7 (the close box stores the position)"
    xdotool windowmove --sync "$window" 300 200
    xdotool key alt+F4
    wait_for_zorvan_to_end
    local x y
    x=$(profile_value X)
    y=$(profile_value Y)
    ((x > 250 && x <= 300 && y > 150 && y <= 200)) || fail "the stored position is $x, $y, not near 300, 200"
}

step_8_profile_named_after_the_program_far_down() {
    step="8 (the profile file named after the program, however deep its folder)"
    # Beyond MAX_PATH (260) in UTF-8 bytes, with letters of two bytes each.
    local part folder=$WINEPREFIX/drive_c
    part=$(printf 'Верёвочка%.0s' {1..4})
    folder+=/$part/$part/$part/$part/$part
    mkdir -p "$folder"
    cp "$zorvan_exe" "$folder/zorvan.exe"
    zorvan_exe=$folder/zorvan.exe
    rm "$profile"
    set_clipboard "$md5_challenge"
    start_zorvan
    xdotool key Escape
    wait_for_zorvan_to_end
    [ -f "$profile" ] || fail "no $profile; the roaming folder holds: $(ls "$(dirname "$profile")")"
}

start_desktop
step_1_auto_paste_on_start
step_2_compute_and_copy
step_3_escape_stores_the_profile
step_4_options_cancel_and_save
step_5_auto_decrement_and_auto_clear
step_6_error_box
step_7_close_box_stores_the_position
step_8_profile_named_after_the_program_far_down
echo "PASS: zorvan.exe under wine"
