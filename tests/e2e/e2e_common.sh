# What the end-to-end tests share: a temporary folder for everything a
# test makes, the processes it starts (each ended on every way out), bounded
# waits, the profile file, the installed program and a private X server.
# Sourced by a test after it has set build_dir.

work=$(mktemp -d "${TMPDIR:-/tmp}/zorvan-e2e.XXXXXX")
prefix=$work/prefix
profile=$work/config/zorvan.ini
step_timeout=${ZORVAN_E2E_TIMEOUT:-10}
started_pids=()
zorvan_pid=""
step="setting up"

cleanup() {
    local i pid
    for ((i = ${#started_pids[@]} - 1; i >= 0; i--)); do
        pid=${started_pids[i]}
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

fail() {
    echo "FAIL: step $step: $*" >&2
    if [ -n "${DISPLAY:-}" ] && import -window root "$build_dir/e2e-failure.png" 2>/dev/null; then
        echo "The screen at the failure: $build_dir/e2e-failure.png" >&2
    fi
    if [ -s "$work/zorvan.log" ]; then
        echo "--- zorvan's output:" >&2
        cat "$work/zorvan.log" >&2
    fi
    exit 1
}

# Runs the command every tenth of a second until it succeeds; fails the step
# with the given description once the step timeout has passed, however long
# each try of the command took.
wait_until() {
    local what=$1
    shift
    local deadline=$((SECONDS + step_timeout))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "timed out after ${step_timeout}s waiting until $what"
        sleep 0.1
    done
}

start() {
    "$@" &
    started_pids+=("$!")
}

is_running() { kill -0 "$1" 2>/dev/null; }
file_is_not_empty() { [ -s "$1" ]; }

zorvan_has_ended() { ! is_running "$zorvan_pid"; }

wait_for_zorvan_to_end() {
    wait_until "zorvan has ended" zorvan_has_ended
    local status=0
    wait "$zorvan_pid" || status=$?
    [ "$status" -eq 0 ] || fail "zorvan ended with exit status $status"
}

# --- the profile file --------------------------------------------------------

# Lines may end in CRLF, as on Windows.
profile_value() {
    awk -F= -v key="$1" '
        { sub(/\r$/, "") }
        /^\[/ { in_defaults = ($0 == "[Defaults]") }
        in_defaults && $1 == key { sub(/^[^=]*=/, ""); print; exit }' "$profile"
}

profile_value_is() { [ -f "$profile" ] && [ "$(profile_value "$1")" = "$2" ]; }

# Sets a key in section "Defaults", adding it when it is missing.
set_profile_value() {
    awk -v key="$1" -v value="$2" '
        /^\[/ {
            if (in_defaults && !done) { print key "=" value; done = 1 }
            in_defaults = ($0 == "[Defaults]")
        }
        in_defaults && index($0, key "=") == 1 { $0 = key "=" value; done = 1 }
        { print }
        END { if (!done) print key "=" value }' "$profile" >"$profile.new"
    mv "$profile.new" "$profile"
}

install_into_temporary_prefix() {
    step="install"
    cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" ||
        fail "cmake --install failed: $(cat "$work/install.log")"
    [ -x "$prefix/bin/zorvan" ] || fail "no $prefix/bin/zorvan after installing"
}

# A home of the test's own, so that nothing of the user's is read or written,
# and no display or platform of the session the test was started from.
make_private_home() {
    export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
    export XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM SESSION_MANAGER
}

# Starts Xvfb on a display number it picks itself, and sets DISPLAY to it.
start_x_server() {
    start Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log"
    wait_until "Xvfb tells its display number" file_is_not_empty "$work/display"
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
}
