#!/bin/bash
# Installs Zorvan into a temporary prefix and runs the installed calculator
# natively on Wayland: weston, nested on a private X server with its x11
# backend (the headless one has no seat), shows its windows, xdotool types
# and clicks into weston's window, wl-clipboard puts text on the Wayland
# clipboard and reads it back, and screenshots tell where weston placed the
# window, which no Wayland client is told. Every wait is bounded, and every
# process the test starts is ended on every way out.
#
# Usage: calculator_wayland_e2e.sh BUILD_DIR
set -euo pipefail

build_dir=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

# RFC 2289 Appendix C.
challenge="otp-md5 99 test"
pass_phrase="This is a test."
response="bail tuft bits gang chef thy"

# shellcheck source=e2e_common.sh
. "$here/e2e_common.sh"

# Weston's desktop, plain: one colour and no panel, so that every other
# pixel is a window's.
background="#336699"
screen_width=1024
screen_height=768

# --- the Wayland clipboard ---------------------------------------------------

# wl-copy stays in the foreground serving the text until another program
# takes the clipboard over, so the test knows its process id.
set_clipboard() {
    start wl-copy --foreground -- "$1" >/dev/null 2>&1
    wait_until "the clipboard holds \"$1\"" clipboard_is "$1"
}

clipboard() { timeout 2 wl-paste --no-newline "$@" 2>/dev/null; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }

# --- the pointer and the windows ---------------------------------------------

# Weston's x11 backend moves its pointer by how far the X pointer moved, so
# the pointer is pushed into the top-left corner first, and moved from there.
park_pointer() { xdotool mousemove $((screen_width - 1)) $((screen_height - 1)) sleep 0.1 mousemove 0 0 sleep 0.1; }
click_at() {
    park_pointer
    xdotool mousemove "$1" "$2" sleep 0.2 click 1
}

# Sets `box` to "left top width height" of everything on the screen that is
# not weston's background: Zorvan's windows with their title bars. The
# pointer rests in the top-left corner, and that corner is painted over.
screen_box() {
    park_pointer
    import -window root "$work/screen.png" 2>/dev/null || return 1
    local geometry width height left top
    geometry=$(convert "$work/screen.png" -fill "$background" -draw 'rectangle 0,0 31,31' \
        -bordercolor "$background" -border 1 -format '%@' info: 2>/dev/null) || return 1
    # WIDTHxHEIGHT+LEFT+TOP, counted with the border of one pixel.
    read -r width height left top <<<"$(tr 'x+' '  ' <<<"$geometry")"
    box="$((left - 1)) $((top - 1)) $width $height"
}

# Whether Zorvan's windows show, and have been drawn whole: two looks agree.
windows_show() {
    if ! is_running "$zorvan_pid"; then
        local status=0
        wait "$zorvan_pid" || status=$?
        fail "zorvan ended with exit status $status"
    fi
    screen_box || return 1
    local first=$box
    sleep 0.3
    screen_box && [ "$box" = "$first" ] && [ "${box##* }" -gt 1 ]
}

wait_for_window() {
    wait_until "Zorvan's window shows" windows_show
    read -r win_left win_top win_width win_height <<<"$box"
}

box_is() { windows_show && [ "$box" = "$1" ]; }

# Qt's own title bar (its "bradient" decorations): 30 pixels high, buttons of
# 18 pixels from the right, 8 pixels in: close, then maximise and minimise,
# each 5 pixels apart.
title_bar_button_x() { echo $((win_left + win_width - 8 - 18 * $1 - 5 * ($1 - 1) + 9)); }
title_bar_button_y() { echo $((win_top + 15)); }

# Starts the installed calculator with the environment given, on a desktop
# that shows no window, and waits for its window.
start_zorvan() {
    wait_until "the desktop shows no window" screen_box_is_empty
    start env "$@" "$prefix/bin/zorvan" >>"$work/zorvan.log" 2>&1
    zorvan_pid=$!
    wait_for_window
}

# The window takes the keyboard on a click on its "Challenge" label, which
# does nothing else; wl-paste takes the keyboard away to read the clipboard.
activate_window() { click_at $((win_left + 20)) $((win_top + 50)); }

# --- the test steps ----------------------------------------------------------

start_wayland_desktop() {
    step="start the X server and weston on it"
    make_private_home
    start_x_server
    cat >"$work/weston.ini" <<EOF
[core]
idle-time=0

[shell]
background-color=0xff${background#\#}
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
EOF
    start weston --backend=x11-backend.so --socket=zorvan-e2e --width=$screen_width --height=$screen_height \
        --config="$work/weston.ini" >"$work/weston.log" 2>&1
    export WAYLAND_DISPLAY=zorvan-e2e
    wait_until "weston opens its socket" test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"
    wait_until "weston shows its desktop" screen_box_is_empty
    # A profile with a position some earlier run on X stored.
    mkdir -p "$(dirname "$profile")"
    printf '[Defaults]\nX=300\nY=200\n' >"$profile"
}

screen_box_is_empty() { screen_box && [ "${box##* }" -le 1 ]; }

# An X display whose server has gone, as it looks to a client: a number with
# no server's socket or lock. It lies far above the numbers X servers pick
# for themselves (Xvfb's -displayfd and xvfb-run count up from 0 and 99), so
# that no test starting one meanwhile takes it; a freed low number would be
# taken at once on a busy machine, and the calculator would open there.
stale_x_display() {
    local number=$((5000 + RANDOM % 1000))
    while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] ||
        grep -q "@/tmp/.X11-unix/X$number\$" /proc/net/unix; do
        number=$((number + 1))
    done
    echo ":$number"
}

# With a Wayland display and an X display that no longer answers, Zorvan
# opens on Wayland; it pastes a challenge from the Wayland clipboard,
# computes, and copies the response marked as secret.
step_1_stale_x_display_compute_and_copy() {
    step="1 (a stale X display: compute, response on the clipboard)"
    set_clipboard "$challenge"
    start_zorvan DISPLAY="$(stale_x_display)"
    xdotool key Tab
    xdotool type --delay 15 -- "$pass_phrase"
    xdotool key Return
    wait_until "the clipboard holds \"$response\"" clipboard_is "$response"
    clipboard --list-types | grep -qxF x-kde-passwordManagerHint ||
        fail "the clipboard offers no x-kde-passwordManagerHint: $(clipboard --list-types | tr '\n' ' ')"
    local hint
    hint=$(clipboard --type x-kde-passwordManagerHint)
    [ "$hint" = secret ] || fail "x-kde-passwordManagerHint is \"$hint\", not \"secret\""
}

# A Wayland window is never told where it is: the position an X run stored
# stays as it was.
step_2_exit_leaves_the_position() {
    step="2 (Escape leaves the stored position)"
    activate_window
    xdotool key Escape
    wait_for_zorvan_to_end
    profile_value_is X 300 && profile_value_is Y 200 ||
        fail "the position stored is $(profile_value X), $(profile_value Y), not 300, 200"
    profile_value_is Challenge "$challenge" ||
        fail "\"Challenge\" is \"$(profile_value Challenge)\", not \"$challenge\""
}

# The maximise button Qt draws on the calculator's title bar maximises it,
# and a second click gives it its own size back; the close box ends the run,
# leaving the position as it was.
step_3_title_bar_buttons() {
    step="3 (the title bar's buttons)"
    start_zorvan -u DISPLAY
    local normal=$box
    click_at "$(title_bar_button_x 2)" "$(title_bar_button_y)"
    sleep 1
    wait_for_window
    if [ "$box" != "$normal" ]; then
        [ "$win_width" -eq "$screen_width" ] || fail "after the maximise button the window is $box, before it $normal"
        click_at "$(title_bar_button_x 2)" "$(title_bar_button_y)"
        echo "step 3: the maximise button maximised the window ($box), and its second click restored it"
        wait_until "the window has its own size again" box_is "$normal"
        read -r win_left win_top win_width win_height <<<"$box"
    fi
    click_at "$(title_bar_button_x 1)" "$(title_bar_button_y)"
    wait_for_zorvan_to_end
    profile_value_is X 300 && profile_value_is Y 200 ||
        fail "the position stored is $(profile_value X), $(profile_value Y), not 300, 200"
}

# Runs the installed calculator with the environment given, where it cannot
# open a window: it ends at once with status 1, and says why in one line.
says_it_cannot_open_a_window() {
    local expected=$1 status=0
    shift
    timeout 20 env "$@" "$prefix/bin/zorvan" >"$work/no-window.out" 2>"$work/no-window.err" || status=$?
    [ "$status" -eq 1 ] || fail "zorvan with $* ended with status $status, not 1: $(cat "$work/no-window.err")"
    [ "$(cat "$work/no-window.err")" = "$expected" ] || fail "zorvan with $* says \"$(cat "$work/no-window.err")\""
    [ ! -s "$work/no-window.out" ] || fail "zorvan with $* writes \"$(cat "$work/no-window.out")\""
}

# Without any display, or with displays that no longer answer, as after a
# login that has ended, one line says so, also when Qt's platform is chosen.
step_4_no_display() {
    step="4 (no display, or none that answers)"
    says_it_cannot_open_a_window "zorvan: cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are unset)." \
        -u DISPLAY -u WAYLAND_DISPLAY
    local x11 wayland=zorvan-e2e-gone
    x11=$(stale_x_display)
    local ended="left over from a login that has ended?)"
    says_it_cannot_open_a_window "zorvan: cannot open a window on $x11: no X server answers there (is DISPLAY $ended" \
        -u WAYLAND_DISPLAY DISPLAY="$x11"
    says_it_cannot_open_a_window \
        "zorvan: cannot open a window on $wayland: no Wayland compositor answers there (is WAYLAND_DISPLAY $ended" \
        -u DISPLAY WAYLAND_DISPLAY="$wayland"
    says_it_cannot_open_a_window \
        "zorvan: cannot open a window: no X server answers on $x11 and no Wayland compositor on $wayland (are DISPLAY and WAYLAND_DISPLAY $ended" \
        DISPLAY="$x11" WAYLAND_DISPLAY="$wayland"
    says_it_cannot_open_a_window "zorvan: cannot open a window on $x11: no X server answers there (is DISPLAY $ended" \
        QT_QPA_PLATFORM=xcb DISPLAY="$x11"
}

install_into_temporary_prefix
start_wayland_desktop
step_1_stale_x_display_compute_and_copy
step_2_exit_leaves_the_position
step_3_title_bar_buttons
step_4_no_display
echo "calculator on Wayland end-to-end: all steps passed"
