# Shell functions for scripts that drive the program's SDL window with X
# events (sourced; they need xdotool and ImageMagick's import).

# Waits up to 60 s (a loaded machine) for a visible window of the process
# $pid and prints its id; fails when none appears or the process has ended.
find_window() {
    _i=0
    while [ $_i -lt 600 ] && kill -0 "$pid" 2>/dev/null; do
        _w=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
        if [ -n "$_w" ]; then
            echo "$_w"
            return 0
        fi
        sleep 0.1
        _i=$((_i + 1))
    done
    return 1
}

# Screenshot of window $win into FILE once it has stopped changing (two
# equal shots half a second apart, at most 15 s).
shot() {
    _prev="" _i=0
    while [ $_i -lt 30 ]; do
        sleep 0.5
        import -window "$win" "PNG24:$1" || return 1
        _sum=$(md5sum <"$1")
        [ "$_sum" = "$_prev" ] && return 0
        _prev="$_sum"
        _i=$((_i + 1))
    done
    return 0
}
