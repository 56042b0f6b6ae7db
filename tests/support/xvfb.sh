# Sourced by the tests that run the staged programs in real windows:
# start_xvfb starts a private Xvfb, exports DISPLAY and sets xpid.
# The display number is picked at random from a range that servers choosing
# the first free number do not reach, and a server that does not answer (its
# number taken meanwhile) is stopped and another number tried, so that tests
# running side by side never share or lose a display.
start_xvfb() {
    local n attempt
    for attempt in $(seq 10); do
        n=$((300 + RANDOM % 600))
        # -noreset: a server that resets when its last client leaves (the
        # check below is one) refuses the next client while it does.
        Xvfb ":$n" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset >/dev/null 2>&1 &
        xpid=$!
        # A slow machine may take a while; a server whose number was taken ends at once.
        for _ in $(seq 300); do
            kill -0 "$xpid" 2>/dev/null || break
            # The server that answers must be ours: its lock file holds our pid.
            if [ "$(tr -dc 0-9 2>/dev/null <"/tmp/.X$n-lock")" = "$xpid" ] &&
                DISPLAY=":$n" xdotool getmouselocation >/dev/null 2>&1; then
                export DISPLAY=":$n" QT_QPA_PLATFORM=xcb
                return 0
            fi
            sleep 0.1
        done
        echo "Xvfb :$n did not answer" >&2
        kill "$xpid" 2>/dev/null
        wait "$xpid" 2>/dev/null
    done
    echo "Xvfb did not start"
    return 1
}

# Waits on a started program have a limit that a loaded machine meets (a
# sanitizer build on a busy machine starts slowly): CW_WAIT_SECONDS, 120 by
# default. A wait that fails says why and shows what the program printed.

# wait_for_window <name pattern> <pid> <log>: sets win to the first window
# whose name matches, while the program runs.
wait_for_window() {
    local name=$1 pid=$2 log=$3 until=$((SECONDS + ${CW_WAIT_SECONDS:-120}))
    win=
    while [ $SECONDS -lt $until ]; do
        win=$(xdotool search --name "$name" 2>/dev/null | head -n1)
        [ -n "$win" ] && return 0
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            echo "the program ended with status $? before it showed a window named $name"
            show_log "$log"
            return 1
        fi
        sleep 0.1
    done
    echo "no window named $name after ${CW_WAIT_SECONDS:-120} s"
    show_log "$log"
    return 1
}

# wait_for_end <pid> <log>: sets status to the program's exit status.
wait_for_end() {
    local pid=$1 log=$2 until=$((SECONDS + ${CW_WAIT_SECONDS:-120}))
    status=
    while [ $SECONDS -lt $until ]; do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            status=$?
            return 0
        fi
        sleep 0.1
    done
    echo "the program did not end within ${CW_WAIT_SECONDS:-120} s"
    show_log "$log"
    return 1
}

show_log() {
    [ -s "$1" ] && sed 's/^/  program: /' "$1"
    return 0
}
