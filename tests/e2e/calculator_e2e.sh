#!/bin/bash
# Installs Zorvan into a temporary prefix and drives the installed calculator
# on a private X server as a person would: xdotool types, presses keys and
# clicks, xclip puts text on the clipboard and reads it back, xprop reads what
# a window asks of the window manager, and the accessibility bus reads what a
# window shows, as a screen reader does. Every wait is bounded, so a step
# that does not happen fails with its name instead of hanging, and every
# process the test starts is ended on every way out.
#
# Usage: calculator_e2e.sh BUILD_DIR
# The screenshots calculator.png and options.png are saved into BUILD_DIR.
set -euo pipefail

build_dir=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

# RFC 2289 Appendix C vectors. Zorvan keeps the seed's letter case, so the
# seeds are written in lower case, as the RFC's generators turn them.
md5_challenge="otp-md5 99 test"
md5_rewritten="otp-md5 98 test"
md5_pass_phrase="This is a test."
md5_response="bail tuft bits gang chef thy"
md4_challenge="otp-md4 1 alpha1"
md4_pass_phrase="AbCdEfGhIjK"
md4_response="chew grim wu hang buck said"
readme_challenge="otp-md5 499 ke1234"

# shellcheck source=e2e_common.sh
. "$here/e2e_common.sh"
# shellcheck source=x_desktop.sh
. "$here/x_desktop.sh"
window=""
active=""
selected=""

# --- windows -----------------------------------------------------------------

# Whether the window titled $1 shows the text $2 to a screen reader.
window_says() { /usr/bin/python3 "$here/window_says.py" "$1" "$2" 2>>"$work/accessibility.log"; }

# Whether the window titled $1 holds the object $2 for a screen reader, given
# as its path from the window down ("dialog:Zorvan > push button:Exit").
window_holds() {
    /usr/bin/python3 "$here/window_tree.py" "$1" 2>>"$work/accessibility.log" >"$work/tree" &&
        grep -qxF "$2" "$work/tree"
}

window_named() { xdotool search --all --onlyvisible --pid "$zorvan_pid" --name "^$1\$" 2>/dev/null | head -n 1 || true; }
# A window's outer frame on the screen: "left top right bottom" (exclusive).
frame_of() {
    local x y width height
    x=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ { print $NF }')
    y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ { print $NF }')
    width=$(xwininfo -id "$1" | awk '/Width:/ { print $NF }')
    height=$(xwininfo -id "$1" | awk '/Height:/ { print $NF }')
    xprop -id "$1" _NET_FRAME_EXTENTS | tr -d ',' | awk -v x="$x" -v y="$y" -v w="$width" -v h="$height" \
        '{ print x - $3, y - $5, x + w + $4, y + h + $6 }'
}

# Whether the calculator's frame lies within 50 pixels of $1, $2.
window_lies_near() {
    local frame
    read -r -a frame < <(frame_of "$window")
    ((frame[0] - $1 < 50 && $1 - frame[0] < 50 && frame[1] - $2 < 50 && $2 - frame[1] < 50))
}

# Clicks the window $1 where the window $2, over it, leaves it visible: at
# one of the corners of its client area.
click_beside() {
    local under over corner
    read -r -a under < <(frame_of "$1")
    read -r -a over < <(frame_of "$2")
    local client_x client_y width height
    client_x=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ { print $NF }')
    client_y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ { print $NF }')
    width=$(xwininfo -id "$1" | awk '/Width:/ { print $NF }')
    height=$(xwininfo -id "$1" | awk '/Height:/ { print $NF }')
    for corner in "2 2" "$((width - 3)) 2" "2 $((height - 3))" "$((width - 3)) $((height - 3))"; do
        read -r dx dy <<<"$corner"
        local x=$((client_x + dx)) y=$((client_y + dy))
        if ((x < over[0] || x >= over[2] || y < over[1] || y >= over[3])); then
            xdotool mousemove "$x" "$y" click 1
            return
        fi
    done
    fail "the window over it hides every corner of the window clicked"
}

# Starts the installed calculator, or the copy of it given, with the
# arguments given after it.
start_zorvan() {
    start "${1:-$prefix/bin/zorvan}" "${@:2}" >>"$work/zorvan.log" 2>&1
    zorvan_pid=$!
    wait_for_active_window Zorvan
    window=$active
}

close_options() {
    xdotool key Escape
    wait_until "the calculator window is active again" active_window_is "$window"
}

# --- the test steps ----------------------------------------------------------

start_desktop() {
    step="start the X server, the session bus and the window manager"
    make_private_home
    # Qt offers its windows to the accessibility bus, which the session bus
    # starts on demand.
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

    start_x_server

    start dbus-daemon --session --nofork --nosyslog --print-address=3 3>"$work/bus" >"$work/dbus.log" 2>&1
    wait_until "the session bus tells its address" file_is_not_empty "$work/bus"
    DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus")
    export DBUS_SESSION_BUS_ADDRESS

    # The window manager gives the activation that auto paste acts on.
    start openbox --sm-disable --startup "touch $work/openbox-ready" >"$work/openbox.log" 2>&1
    wait_until "openbox has started" test -e "$work/openbox-ready"
}

step_1_auto_paste_on_start() {
    step="1 (auto paste on start)"
    set_clipboard "$md5_challenge"
    start_zorvan
    read_selected_text
    [ "$selected" = "$md5_challenge" ] || fail "the challenge field holds \"$selected\" selected, not \"$md5_challenge\""
}

step_2_compute_and_copy() {
    step="2 (compute, response on the clipboard)"
    compute "$md5_pass_phrase"
    wait_until "the clipboard holds \"$md5_response\"" clipboard_is "$md5_response"
    # Beside the text, the hint that keeps it out of clipboard managers' histories.
    timeout 2 xclip -selection clipboard -target TARGETS -out | grep -qxF x-kde-passwordManagerHint ||
        fail "the clipboard offers no x-kde-passwordManagerHint: $(timeout 2 xclip -selection clipboard -target TARGETS -out | tr '\n' ' ')"
    local hint
    hint=$(timeout 2 xclip -selection clipboard -target x-kde-passwordManagerHint -out)
    [ "$hint" = secret ] || fail "x-kde-passwordManagerHint is \"$hint\", not \"secret\""
}

step_3_escape_stores_the_profile() {
    step="3 (Escape ends the run and stores the profile)"
    xdotool key Escape
    wait_for_zorvan_to_end
    [ -f "$profile" ] || fail "no profile file $profile"
    # The first start opens the window's frame at 20, 20 and stores where
    # the frame is, so a mix-up of frame and inner window shows here.
    local key
    for key in X Y; do
        profile_value_is $key 20 || fail "\"$key\" is \"$(profile_value $key)\", not 20"
    done
    profile_value_is Challenge "$md5_challenge" ||
        fail "\"Challenge\" is \"$(profile_value Challenge)\", not \"$md5_challenge\""
}

step_4_stored_challenge_and_auto_decrement() {
    step="4 (stored challenge and auto decrement)"
    set_profile_value AutoPaste 0
    set_profile_value AutoDecrement 1
    start_zorvan
    read_selected_text
    [ "$selected" = "$md5_challenge" ] || fail "the challenge field holds \"$selected\", not the stored \"$md5_challenge\""

    compute "$md5_pass_phrase"
    wait_until "the clipboard holds \"$md5_response\"" clipboard_is "$md5_response"
    profile_value_is Challenge "$md5_rewritten" ||
        fail "\"Challenge\" is \"$(profile_value Challenge)\", not \"$md5_rewritten\""
    # Closing the options window activates the calculator, which selects the
    # challenge field.
    open_options
    close_options
    read_selected_text
    [ "$selected" = "$md5_rewritten" ] || fail "the challenge field holds \"$selected\", not \"$md5_rewritten\""
}

step_5_refused_challenge() {
    step="5 (refused challenge)"
    # The challenge field has the focus with all its text selected.
    type_text "otp-md5 0 test"
    xdotool key Return
    wait_for_active_window Error
    wait_until "the \"Error\" box says \"Invalid OTP challenge.\"" window_says Error "Invalid OTP challenge."
    xdotool key Return
    wait_until "the calculator window is active again" active_window_is "$window"

    type_text "$md4_challenge"
    compute "$md4_pass_phrase"
    wait_until "the clipboard holds \"$md4_response\" after the message box" clipboard_is "$md4_response"
    xdotool key Escape
    wait_for_zorvan_to_end
}

# The README's screenshots, of a first start with the default preferences:
# the options window, and the calculator with the README's example challenge,
# whose response must be the one zorvan-cli gives: the same words, which the
# calculator shows in lower case and zorvan-cli prints in upper case.
step_6_screenshots() {
    step="6 (screenshots)"
    rm "$profile"
    set_clipboard "$readme_challenge"
    start_zorvan
    open_options
    import -window "$active" "$build_dir/options.png" || fail "no screenshot of the options window"
    close_options

    local response
    response=$(printf '%s\n' "$md5_pass_phrase" | "$prefix/bin/zorvan-cli" "$readme_challenge") ||
        fail "zorvan-cli refused \"$readme_challenge\""
    response=$(printf '%s' "$response" | tr 'A-Z' 'a-z')
    compute "$md5_pass_phrase"
    wait_until "the clipboard holds zorvan-cli's \"$response\"" clipboard_is "$response"
    import -window "$window" "$build_dir/calculator.png" || fail "no screenshot of the calculator window"
    xdotool key Escape
    wait_for_zorvan_to_end
}

# The profile file is named after the program's file, also when the program
# runs from a path longer than Windows' 260 characters.
step_7_long_path() {
    step="7 (a program run from a long path)"
    local directory=$work/$(printf 'd%.0s' {1..150})/$(printf 'e%.0s' {1..150})
    mkdir -p "$directory"
    cp "$prefix/bin/zorvan" "$directory/zorvan"
    rm "$profile"
    start_zorvan "$directory/zorvan"
    xdotool key Escape
    wait_for_zorvan_to_end
    profile_value_is X 20 || fail "no \"X\" in $profile; the profile files: $(ls "$XDG_CONFIG_HOME")"
}

# While the options window or an "Error" box is open, a click on the
# calculator does not activate it: the window manager's activation goes back
# to the open window, which keeps the keyboard, and nothing is pasted.
step_8_modal_windows_keep_the_input() {
    step="8 (the calculator takes no input under the options window or an \"Error\" box)"
    set_profile_value AutoPaste 1
    set_clipboard "no challenge"
    start_zorvan
    open_options
    local options=$active
    set_clipboard "$md4_challenge"
    click_beside "$window" "$options"
    wait_until "the options window is active again after a click on the calculator" active_window_is "$options"
    ! window_says Zorvan "$md4_challenge" || fail "the click on the calculator pasted the challenge"
    close_options # Escape reaches the options window
    read_selected_text
    [ "$selected" = "$md4_challenge" ] || fail "closing the options window did not paste: \"$selected\""

    type_text "otp-md5 0 test"
    xdotool key Return
    wait_for_active_window Error
    local error_box=$active
    set_clipboard "$md5_challenge"
    click_beside "$window" "$error_box"
    wait_until "the \"Error\" box is active again after a click on the calculator" active_window_is "$error_box"
    ! window_says Zorvan "$md5_challenge" || fail "the click on the calculator pasted the challenge"
    xdotool key Return
    wait_until "the calculator window is active again" active_window_is "$window"
    xdotool key Escape
    wait_for_zorvan_to_end
}

# Zorvan reads no command line, so none of Qt's options reaches Qt.
step_9_no_command_line() {
    step="9 (the command line is not read)"
    start_zorvan "$prefix/bin/zorvan" -qwindowtitle Spoofed
    xdotool key Escape
    wait_for_zorvan_to_end
}

# A screen reader finds the password field as one, and names the group
# of each option with it.
step_10_what_a_screen_reader_finds() {
    step="10 (what a screen reader finds)"
    start_zorvan
    wait_until "the password field is a password text" window_holds Zorvan "dialog:Zorvan > password text:Password"
    open_options
    local object
    for object in "panel:Algorithm > radio button:MD4 (S/Key)" "panel:Algorithm > radio button:MD5 (OPIE)" \
        "panel:Preferences > check box:Auto Paste Challenge" "panel:Preferences > check box:Auto Clear Password"; do
        wait_until "the options window holds $object" window_holds "Zorvan Options" "dialog:Zorvan Options > $object"
    done
    close_options
    xdotool key Escape
    wait_for_zorvan_to_end
}

# What a window asks the window manager for (_MOTIF_WM_HINTS: flags,
# functions, decorations), as numbers. xprop writes them in hex, which the
# shell reads and not every awk does; a missing hint reads as 0.
motif_hint() {
    local value
    value=$(xprop -id "$1" _MOTIF_WM_HINTS | awk -F'[=,]' -v field="$2" '{ print $field }')
    echo $((value))
}
motif_functions() { motif_hint "$1" 3; }
motif_decorations() { motif_hint "$1" 4; }
# Whether the window manager offers the action $2 (_NET_WM_ACTION_$2) for
# the window $1.
offers() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | grep -q "_NET_WM_ACTION_$2\b"; }

# Each window asks for the buttons its template gives, and for no sizing:
# the calculator minimise and close, the options window close alone. Openbox
# offers neither window maximising or resizing. (It draws a disabled button
# for what it does not offer, unless its theme hides them, and it ignores a
# dialog's request to go without minimising: no window can take the
# minimise button from a dialog there.)
step_11_window_buttons() {
    step="11 (window buttons)"
    start_zorvan
    open_options
    local options=$active id functions decorations
    # Motif's bits: functions minimise 8, maximise 16, close 32; decorations
    # minimise 32, maximise 64.
    functions=$(motif_functions "$window") decorations=$(motif_decorations "$window")
    ((functions & 8 && functions & 32 && !(functions & 16))) ||
        fail "the calculator asks for the functions $functions, not minimise and close"
    ((decorations & 32 && !(decorations & 64))) || fail "the calculator asks for the decorations $decorations"
    functions=$(motif_functions "$options") decorations=$(motif_decorations "$options")
    ((functions & 32 && !(functions & 24))) || fail "the options window asks for the functions $functions, not close"
    ((!(decorations & 96))) || fail "the options window asks for the decorations $decorations"
    for id in "$window" "$options"; do
        offers "$id" CLOSE || fail "no close for window $id"
        ! offers "$id" MAXIMIZE_HORZ && ! offers "$id" MAXIMIZE_VERT || fail "window $id can be maximised"
        ! offers "$id" RESIZE || fail "window $id can be resized"
    done
    offers "$window" MINIMIZE || fail "the calculator cannot be minimised"
    close_options
    xdotool key Escape
    wait_for_zorvan_to_end
}

# X and Y are the screen's pixels at any scale of Qt's, so the window opens
# where it was left whatever the scale, and a window not moved stores the
# point it opened at, also where the point falls between two of Qt's
# pixels; a position with the title bar above the screen, out of reach,
# opens at 20, 20.
step_12_positions_in_screen_pixels() {
    step="12 (positions in the screen's pixels, at any scale)"
    local scale x y frame
    for scale in 2 1.5; do
        for point in "150 90" "101 77"; do
            read -r x y <<<"$point"
            set_profile_value X "$x"
            set_profile_value Y "$y"
            QT_SCALE_FACTOR=$scale start_zorvan
            read -r -a frame < <(frame_of "$window")
            [ "${frame[0]} ${frame[1]}" = "$x $y" ] ||
                fail "at scale $scale the window opens at ${frame[0]}, ${frame[1]}, not $x, $y"
            xdotool key Escape
            wait_for_zorvan_to_end
            profile_value_is X "$x" && profile_value_is Y "$y" ||
                fail "at scale $scale the position stored is $(profile_value X), $(profile_value Y), not $x, $y"
        done
    done
    # A window moved stores where it lies now, to within the pixel Qt's
    # rounding loses at that scale.
    QT_SCALE_FACTOR=1.5 start_zorvan
    xdotool windowmove "$window" 400 300
    wait_until "the window has moved" window_lies_near 400 300
    read -r -a frame < <(frame_of "$window")
    xdotool key Escape
    wait_for_zorvan_to_end
    x=$(profile_value X) y=$(profile_value Y)
    ((x - frame[0] <= 1 && frame[0] - x <= 1 && y - frame[1] <= 1 && frame[1] - y <= 1)) ||
        fail "moved to ${frame[0]}, ${frame[1]} at scale 1.5, the window stores $x, $y"
    set_profile_value X 300
    set_profile_value Y -10
    start_zorvan
    read -r -a frame < <(frame_of "$window")
    [ "${frame[0]} ${frame[1]}" = "20 20" ] ||
        fail "with its title bar stored above the screen the window opens at ${frame[0]}, ${frame[1]}, not 20, 20"
    xdotool key Escape
    wait_for_zorvan_to_end
}

install_into_temporary_prefix
start_desktop
step_1_auto_paste_on_start
step_2_compute_and_copy
step_3_escape_stores_the_profile
step_4_stored_challenge_and_auto_decrement
step_5_refused_challenge
step_6_screenshots
step_7_long_path
step_8_modal_windows_keep_the_input
step_9_no_command_line
step_10_what_a_screen_reader_finds
step_11_window_buttons
step_12_positions_in_screen_pixels
echo "calculator end-to-end: all steps passed"
