# Sourced by the tests that run the staged programs in real windows:
# start_xvfb starts a private Xvfb on a display number it picks itself (so
# tests running side by side never collide), exports DISPLAY and sets xpid.
start_xvfb() {
    local fifo
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    xpid=$!
    local n
    read -r -t 10 n <"$fifo" || { rm -f "$fifo"; echo "Xvfb did not start"; return 1; }
    rm -f "$fifo"
    export DISPLAY=":$n" QT_QPA_PLATFORM=xcb
    for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
}
