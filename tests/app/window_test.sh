#!/usr/bin/env bash
# The window end to end: under a virtual X display, type key scripts into
# fonted with xdotool, drag and click with its mouse, capture the window,
# scale its screen area back to 320 x 200 and compare it with what
# fonted-replay shows for the same keys and pointer tokens.
# Also checks that "fonted FONT" shows that font loaded, that an idle window
# uses next to no CPU, that the exit question
# ends the program with the right status and a file error does not, that
# Alt+Enter never reaches the editor, that Ctrl+Z and Ctrl+Y undo and redo,
# and that closing the window ends the editor at once with nothing unsaved
# and asks the exit question first otherwise; that the glyph view stands
# beside the screen at start, shows what the runner's --view shows, takes
# drags in its own pixels (every point on the pressed one moves, Shift held
# at the press moves it alone), and that F11 hides it. Then the window's own
# tellings: the title names the font file and marks changes, F12 shows and
# hides the key reference of the screen in use, and Alt+Enter gives whole,
# sharp pixels on the full screen, without a window manager and, where
# openbox is installed, with one.
#
# Usage: window_test.sh FONTED FONTED_REPLAY [CLOSE_REQUEST]
# CLOSE_REQUEST sends a window the close button's request (without it, the
# closing checks are skipped).
# Exit status 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -u

readonly SKIP=77
for tool in Xvfb xdotool import convert compare cmp realpath getconf; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "window test skipped: $tool is not installed"
        exit $SKIP
    fi
done
fonted=$(realpath "$1")
replay=$(realpath "$2")
close_request=
[ -n "${3:-}" ] && close_request=$(realpath "$3")

work=$(mktemp -d "${TMPDIR:-/tmp}/fonted-window-XXXXXX")
xvfb_pid=
fonted_pid=
wm_pid=
xvfb2_pid=
# shellcheck disable=SC2317 # run by the trap
cleanup() {
    if [ -n "$fonted_pid" ]; then
        kill -KILL "$fonted_pid" 2>/dev/null
        wait "$fonted_pid" 2>/dev/null
    fi
    for pid in $wm_pid $xvfb2_pid; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    # What the editor said last, which tells why it ended when it did.
    if [ -s "$work/fonted.err" ]; then
        echo "the editor's standard error:" >&2
        tail -n 20 "$work/fonted.err" >&2
    fi
    exit 1
}

# --- the virtual display: Xvfb picks a free display number and reports it.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
if ! [ -s "$work/display" ]; then
    echo "window test skipped: Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"
    exit $SKIP
fi
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
# Only what the program itself is given: no desktop session settings.
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
# In a sanitizer build, the X and GL libraries' own allocations at exit are
# not the editor's leaks and must not change its exit status.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# --- keys: replay tokens, sent to the window as xdotool key names. A token
# "@Alt+Enter" goes to the window only (full screen on and off); "Close" is
# the close button's request.
xdotool_key() {
    case "$1" in
    +) echo plus ;;
    -) echo minus ;;
    Enter) echo Return ;;
    Esc) echo Escape ;;
    Backspace) echo BackSpace ;;
    Space) echo space ;;
    PgUp) echo Prior ;;
    PgDn) echo Next ;;
    Ins) echo Insert ;;
    Del) echo Delete ;;
    Ctrl+Left) echo ctrl+Left ;;
    Ctrl+Right) echo ctrl+Right ;;
    Ctrl+Z) echo ctrl+z ;;
    Ctrl+Y) echo ctrl+y ;;
    @Alt+Enter) echo alt+Return ;;
    @F12) echo F12 ;;
    *) echo "$1" ;;
    esac
}

type_keys() { # window, tokens...
    local window=$1 token
    shift
    for token in "$@"; do
        if [ "$token" = Close ]; then
            "$close_request" "$window" || fail "cannot ask the window to close"
        elif [[ $token == \"*\" ]]; then
            local text=${token:1:${#token}-2}
            xdotool type --delay 40 -- "$text" || fail "xdotool type $text"
        else
            xdotool key --clearmodifiers "$(xdotool_key "$token")" || fail "xdotool key $token"
        fi
        sleep 0.08
    done
}

# The screen's place in the window, the screen alone scaled by the largest
# whole factor that fits and centred: "SCALE LEFT TOP".
screen_area() { # window
    local WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=')"
    local sx=$((WIDTH / 320)) sy=$((HEIGHT / 200))
    local scale=$((sx < sy ? sx : sy))
    echo "$scale $(((WIDTH - 320 * scale) / 2)) $(((HEIGHT - 200 * scale) / 2))"
}

# --- the pointer: runner tokens in screen pixels, done with xdotool's mouse
# at the middle of each pixel's square in the window.
window_point() { # window, x, y -> "X Y" in the window
    local scale left top
    read -r scale left top <<<"$(screen_area "$1")"
    echo "$((left + $2 * scale + scale / 2)) $((top + $3 * scale + scale / 2))"
}

mouse_to() { # window, x, y
    # shellcheck disable=SC2046 # the two coordinates
    xdotool mousemove --window "$1" $(window_point "$1" "$2" "$3") || fail "xdotool mousemove"
    sleep 0.03
}

pointer_token() { # window, token
    local window=$1 token=$2 numbers i
    IFS=, read -r -a numbers <<<"${token#*:}"
    case "$token" in
    Click:*)
        mouse_to "$window" "${numbers[0]}" "${numbers[1]}"
        xdotool click 1 || fail "xdotool click"
        ;;
    Drag:*)
        # Through a few points of the line: the window gets some of the
        # runner's moves, and the same last one.
        local x1=${numbers[0]} y1=${numbers[1]} x2=${numbers[2]} y2=${numbers[3]}
        mouse_to "$window" "$x1" "$y1"
        xdotool mousedown 1 || fail "xdotool mousedown"
        for i in 1 2 3 4; do
            mouse_to "$window" $((x1 + (x2 - x1) * i / 4)) $((y1 + (y2 - y1) * i / 4))
        done
        xdotool mouseup 1 || fail "xdotool mouseup"
        ;;
    Wheel:*)
        # Button 5 turns the wheel towards the user, button 4 away.
        local steps=${numbers[0]} button=5
        if ((steps < 0)); then steps=$((-steps)) button=4; fi
        for ((i = 0; i < steps; ++i)); do xdotool click "$button" || fail "xdotool click"; done
        ;;
    esac
    sleep 0.08
}

act() { # window, tokens... (keys and pointer tokens)
    local window=$1 token
    shift
    for token in "$@"; do
        case "$token" in
        Click:* | Drag:* | Wheel:*) pointer_token "$window" "$token" ;;
        # To the window only: the runner is not given it.
        @Click:* | @Wheel:*) pointer_token "$window" "${token#@}" ;;
        *) type_keys "$window" "$token" ;;
        esac
    done
}

replay_tokens() { # tokens... -> the tokens the runner takes
    local token
    for token in "$@"; do [[ $token == @* ]] || printf '%s\n' "$token"; done
}

# --- capture: the screen area of the window as raw 320 x 200 RGB. The screen
# is scaled by the largest whole factor that fits and centred.
capture() { # window, out.rgb
    local window=$1 out=$2 scale left top
    read -r scale left top <<<"$(screen_area "$window")"
    ((scale >= 1)) || return 1
    import -window "$window" "$work/capture.png" 2>/dev/null || return 1
    convert "$work/capture.png" -crop "$((320 * scale))x$((200 * scale))+$left+$top" +repage \
        -sample 320x200\! -depth 8 "rgb:$out" 2>/dev/null || return 1
    # The border, where there is one, shows the displayed colour 0 (cyan).
    if ((left > 0 || top > 0)); then
        local corner
        corner=$(convert "$work/capture.png" -depth 8 -format '%[hex:p{0,0}]' info: 2>/dev/null)
        [[ ${corner^^} == 00AAAA* ]] || { echo "border is $corner" >&2; return 1; }
    fi
}

start_fonted() { # directory to run in, arguments...
    local directory=$1
    shift
    (cd "$directory" && exec "$fonted" "$@" 2>"$work/fonted.err") &
    fonted_pid=$!
    # The title ends in "fonted" (it names the font file once there is one).
    window=$(timeout 20 xdotool search --sync --onlyvisible --name 'fonted$' | head -n 1)
    [ -n "$window" ] || fail "the fonted window did not appear"
    # A size that leaves a border: factor 2 with 30 and 25 pixels around.
    xdotool windowsize --sync "$window" 700 450 2>/dev/null || xdotool windowsize "$window" 700 450
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    sleep 0.3
    # The screen alone, unless the glyph view is wanted: F11 hides the view.
    [ -n "${keep_view:-}" ] || type_keys "$window" F11
}

# Waits (up to 15 s) until the window shows the same pixels as the runner
# on the same keys, run in the directory given.
expect_same_screen() { # name, directory, tokens...
    local name=$1 directory=$2
    shift 2
    local tokens
    mapfile -t tokens < <(replay_tokens "$@")
    "$replay" -C "$directory" --screen "$work/$name-replay.png" -- "${tokens[@]}" 2>/dev/null
    convert "$work/$name-replay.png" -depth 8 "rgb:$work/$name-replay.rgb" ||
        fail "$name: cannot read the runner's PNG"
    for _ in $(seq 50); do
        if capture "$window" "$work/$name-window.rgb" &&
            cmp -s "$work/$name-window.rgb" "$work/$name-replay.rgb"; then
            echo "ok: $name: the window shows the runner's pixels"
            return 0
        fi
        sleep 0.3
    done
    local differing
    differing=$(cmp -l "$work/$name-window.rgb" "$work/$name-replay.rgb" 2>/dev/null | wc -l)
    fail "$name: the window differs from the runner ($differing bytes differ)"
}

# --- the glyph view: beside the screen at the same whole factor, tops
# aligned, 8 screen pixels apart, the pair (584 x 256 at factor 1) centred.
view_layout() { # window -> "SCALE LEFT TOP" of the pair
    local WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=')"
    local sx=$((WIDTH / 584)) sy=$((HEIGHT / 256))
    local scale=$((sx < sy ? sx : sy))
    ((scale >= 1)) || scale=1
    echo "$scale $(((WIDTH - 584 * scale) / 2)) $(((HEIGHT - 256 * scale) / 2))"
}

view_mouse_to() { # window, x, y in the view's pixels
    local scale left top
    read -r scale left top <<<"$(view_layout "$1")"
    xdotool mousemove --window "$1" $((left + (328 + $2) * scale + scale / 2)) \
        $((top + $3 * scale + scale / 2)) || fail "xdotool mousemove"
    sleep 0.03
}

view_drag() { # window, token (ViewDrag: or ViewShiftDrag:)
    local window=$1 token=$2 numbers i
    IFS=, read -r -a numbers <<<"${token#*:}"
    local x1=${numbers[0]} y1=${numbers[1]} x2=${numbers[2]} y2=${numbers[3]}
    view_mouse_to "$window" "$x1" "$y1"
    [[ $token == ViewShiftDrag:* ]] && { xdotool keydown Shift_L || fail "xdotool keydown"; }
    xdotool mousedown 1 || fail "xdotool mousedown"
    [[ $token == ViewShiftDrag:* ]] && { xdotool keyup Shift_L || fail "xdotool keyup"; }
    for i in 1 2 3 4; do
        view_mouse_to "$window" $((x1 + (x2 - x1) * i / 4)) $((y1 + (y2 - y1) * i / 4))
    done
    xdotool mouseup 1 || fail "xdotool mouseup"
    sleep 0.08
}

# The screen's and the view's areas of the window with the view shown, as
# raw RGB of 320 x 200 and 256 x 256.
capture_pair() { # window, screen.rgb, view.rgb
    local window=$1 scale left top
    read -r scale left top <<<"$(view_layout "$window")"
    import -window "$window" "$work/pair.png" 2>/dev/null || return 1
    convert "$work/pair.png" -crop "$((320 * scale))x$((200 * scale))+$left+$top" +repage \
        -sample 320x200\! -depth 8 "rgb:$2" 2>/dev/null || return 1
    convert "$work/pair.png" -crop "$((256 * scale))x$((256 * scale))+$((left + 328 * scale))+$top" \
        +repage -sample 256x256\! -depth 8 "rgb:$3" 2>/dev/null || return 1
}

# Waits (up to 15 s) until the window shows the runner's screen and view.
expect_same_pair() { # name, directory, tokens...
    local name=$1 directory=$2
    shift 2
    local tokens
    mapfile -t tokens < <(replay_tokens "$@")
    "$replay" -C "$directory" --screen "$work/$name-replay.png" --view "$work/$name-view.png" \
        -- "${tokens[@]}" 2>/dev/null
    convert "$work/$name-replay.png" -depth 8 "rgb:$work/$name-replay.rgb" ||
        fail "$name: cannot read the runner's screen"
    convert "$work/$name-view.png" -depth 8 "rgb:$work/$name-view.rgb" ||
        fail "$name: cannot read the runner's view"
    for _ in $(seq 50); do
        if capture_pair "$window" "$work/$name-window.rgb" "$work/$name-wview.rgb" &&
            cmp -s "$work/$name-window.rgb" "$work/$name-replay.rgb" &&
            cmp -s "$work/$name-wview.rgb" "$work/$name-view.rgb"; then
            echo "ok: $name: the window shows the runner's screen and view"
            return 0
        fi
        sleep 0.3
    done
    fail "$name: the window's screen or view differs from the runner's"
}

cpu_ticks() { # pid -> utime + stime
    local stat
    stat=$(cat "/proc/$1/stat") || return 1
    stat=${stat##*) }
    # After the command name, utime and stime are fields 12 and 13.
    awk '{ print $12 + $13 }' <<<"$stat"
}

wait_exit() { # pid, seconds -> exit status (or 124 on time-out)
    local pid=$1 seconds=$2
    for _ in $(seq $((seconds * 10))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            return $?
        fi
        sleep 0.1
    done
    return 124
}

# --- 1. keys of every kind, full screen on and off, idle CPU, exit by "Y".
mkdir -p "$work/run1"
start_fonted "$work/run1"
# Edit glyph 33 and leave edit mode.
keys1=(+ + F4 '"4022101080"' '"80E0"' A f Right Right Home End Backspace Ctrl+Right Ctrl+Left R
    F7 '"12"' Enter Esc)
type_keys "$window" "${keys1[@]}"
expect_same_screen edit "$work/run1" "${keys1[@]}"
# Choose glyph 66 by its code with full screen toggled inside the entry: a
# leaked Enter would end the entry at "6" and leave glyph 33 on the screen.
keys2=(F1 '"6"' @Alt+Enter @Alt+Enter '"6"' Enter - +)
type_keys "$window" "${keys2[@]}"
expect_same_screen full-screen "$work/run1" "${keys1[@]}" "${keys2[@]}"
type_keys "$window" Esc
expect_same_screen exit-question "$work/run1" "${keys1[@]}" "${keys2[@]}" Esc

ticks_per_second=$(getconf CLK_TCK)
sleep 1
before=$(cpu_ticks "$fonted_pid") || fail "fonted is not running"
sleep 5
after=$(cpu_ticks "$fonted_pid") || fail "fonted is not running"
used=$((after - before))
# Below 1 % of one core over 5 s: fewer than 0.05 s of CPU time.
if ((used * 100 >= 5 * ticks_per_second)); then
    fail "idle CPU: $used ticks in 5 s (${ticks_per_second}/s)"
fi
echo "ok: idle CPU: $used ticks in 5 s"

type_keys "$window" y
wait_exit "$fonted_pid" 10
status=$?
fonted_pid=
[ "$status" -eq 0 ] || fail "exit by Y: status $status"
echo "ok: Y at the exit question closes the window with status 0"

# --- 2. a file error: the report stays on the screen until a key, then the
# editor goes on.
mkdir -p "$work/run2/SUB.FNT"
start_fonted "$work/run2"
keys3=(F5 '"sub"' Enter)
type_keys "$window" "${keys3[@]}"
expect_same_screen error "$work/run2" "${keys3[@]}"
grep -qx "Error 75  at pgm-ctr: 10 " "$work/fonted.err" ||
    fail "no report on standard error: $(cat "$work/fonted.err")"
keys4=(Space + F1 '"66"' Enter)
type_keys "$window" "${keys4[@]}"
expect_same_screen after-error "$work/run2" "${keys3[@]}" "${keys4[@]}"
kill -0 "$fonted_pid" 2>/dev/null || fail "the window closed after a file error"
type_keys "$window" Esc y
wait_exit "$fonted_pid" 10
status=$?
fonted_pid=
[ "$status" -eq 0 ] || fail "exit by Y after a file error: status $status"
[ "$(grep -c "pgm-ctr" "$work/fonted.err")" -eq 1 ] ||
    fail "standard error: $(cat "$work/fonted.err")"
echo "ok: a file error shows the report, writes it to standard error, and the editor goes on"

# --- 3. the pointer: drags, clicks and the wheel against the runner's
# tokens, and a drag undone. Glyph 65 gets three points, at pixels (210, 24),
# (258, 24) and (258, 72).
mkdir -p "$work/run3"
start_fonted "$work/run3"
keys4=(F1 '"65"' Enter F4 '"406020202280208080E0"' Backspace Esc)
type_keys "$window" "${keys4[@]}"
# From the main screen: F4, then the point follows the mouse, off the grid too.
pointer4=('Drag:258,72,300,160')
act "$window" "${pointer4[@]}"
expect_same_screen drag "$work/run3" "${keys4[@]}" "${pointer4[@]}"
# A click on byte 3 of the listing, then in the grid: that point goes there;
# the wheel on the main screen steps through the glyphs.
pointer5=('Click:60,2' 'Click:230,100' 'Drag:258,24,200,30' Esc Wheel:2 Wheel:-1)
act "$window" "${pointer5[@]}"
expect_same_screen click-and-wheel "$work/run3" "${keys4[@]}" "${pointer4[@]}" "${pointer5[@]}"
# A click on the border gives nothing.
border6=(Wheel:-1 'Click:-5,100' 'Click:100,-3')
act "$window" "${border6[@]}"
expect_same_screen border "$work/run3" "${keys4[@]}" "${pointer4[@]}" "${pointer5[@]}" "${border6[@]}"
# The point dragged to (200, 30) dragged on, then Ctrl+Z: the whole drag is
# one step.
undo7=('Drag:200,30,240,60' Ctrl+Z)
act "$window" "${undo7[@]}"
expect_same_screen drag-undone "$work/run3" "${keys4[@]}" "${pointer4[@]}" "${pointer5[@]}" \
    "${border6[@]}" "${undo7[@]}"
kill -KILL "$fonted_pid" 2>/dev/null
wait "$fonted_pid" 2>/dev/null
fonted_pid=

# --- 3b. the glyph view: beside the screen at start; a drag on it moves
# both points on the apex of an "A" (two strokes meeting there), a drag with
# Shift held one of them; F11 hides it and the screen stands alone again.
mkdir -p "$work/run3b"
keep_view=1 start_fonted "$work/run3b"
keysv=(F1 '"65"' Enter F4 '"506028B0215030"' '"6078B0215030E0"' R)
type_keys "$window" "${keysv[@]}"
expect_same_pair view "$work/run3b" "${keysv[@]}"
dragv=('ViewDrag:80,48,100,30')
view_drag "$window" "${dragv[@]}"
expect_same_pair view-drag "$work/run3b" "${keysv[@]}" "${dragv[@]}"
cmp -s "$work/view-view.rgb" "$work/view-drag-view.rgb" && fail "the view drag moved nothing"
dragv2=('ViewShiftDrag:100,30,120,60')
view_drag "$window" "${dragv2[@]}"
expect_same_pair view-shift-drag "$work/run3b" "${keysv[@]}" "${dragv[@]}" "${dragv2[@]}"
type_keys "$window" F11
expect_same_screen view-hidden "$work/run3b" "${keysv[@]}" "${dragv[@]}" "${dragv2[@]}"
kill -KILL "$fonted_pid" 2>/dev/null
wait "$fonted_pid" 2>/dev/null
fonted_pid=

# --- 4. closing the window: at once with nothing unsaved; with changes,
# the exit question first, and a second close ends.
if [ -n "$close_request" ]; then
    mkdir -p "$work/run4"
    start_fonted "$work/run4"
    type_keys "$window" + + F4 '"40"' Esc Ctrl+Z
    expect_same_screen undone "$work/run4" + + F4 '"40"' Esc Ctrl+Z
    type_keys "$window" Close
    wait_exit "$fonted_pid" 10
    status=$?
    fonted_pid=
    [ "$status" -eq 0 ] || fail "close with nothing unsaved: status $status"
    echo "ok: Ctrl+Z undoes; with nothing unsaved a close ends the editor at once"

    start_fonted "$work/run4"
    keys4=(+ + F4 '"40"' Esc Ctrl+Z Ctrl+Y F4 '"5"' Close)
    type_keys "$window" "${keys4[@]}"
    expect_same_screen close-question "$work/run4" "${keys4[@]}"
    sleep 0.5
    kill -0 "$fonted_pid" 2>/dev/null || fail "the window closed with unsaved changes"
    type_keys "$window" Close
    wait_exit "$fonted_pid" 10
    status=$?
    fonted_pid=
    [ "$status" -eq 0 ] || fail "second close: status $status"
    echo "ok: with unsaved changes a close asks the exit question, and a second close ends"
else
    echo "closing checks skipped: no close request sender"
fi

# --- 5. a font named on the command line: loaded from its folder as F5
# loads its name, and a file error reported on the screen.
mkdir -p "$work/run5/fonts" "$work/run5/elsewhere" "$work/run5/fonts/SUB.FNT"
"$replay" -C "$work/run5/fonts" -- F1 '"65"' Enter F4 '"4022101080E0"' Esc F6 '"script"' Enter \
    >/dev/null 2>&1
[ -f "$work/run5/fonts/SCRIPT.FNT" ] || fail "the runner did not save the font"
start_fonted "$work/run5/elsewhere" ../fonts/Script.fnt
keys5=(F1 '"65"' Enter)
type_keys "$window" "${keys5[@]}"
expect_same_screen named-font "$work/run5/fonts" F5 '"SCRIPT"' Enter "${keys5[@]}"
# F6 saves into the font's folder too.
type_keys "$window" F6 '"copy"' Enter
for _ in $(seq 50); do
    [ -f "$work/run5/fonts/COPY.FNT" ] && break
    sleep 0.1
done
if ! [ -s "$work/run5/fonts/COPY.FNT" ] || [ -e "$work/run5/elsewhere/COPY.FNT" ]; then
    fail "F6 after a named font did not save into its folder"
fi
kill -KILL "$fonted_pid" 2>/dev/null
wait "$fonted_pid" 2>/dev/null
fonted_pid=
echo "ok: fonted FONT shows the font loaded from its folder"
start_fonted "$work/run5" -- fonts/sub.FNT
expect_same_screen named-font-error "$work/run5/fonts" F5 '"sub"' Enter
kill -0 "$fonted_pid" 2>/dev/null || fail "the window closed after the named font's file error"
kill -KILL "$fonted_pid" 2>/dev/null
wait "$fonted_pid" 2>/dev/null
fonted_pid=
echo "ok: a named font's file error is reported on the screen"

# --- 6. the command line.
"$fonted" --help >"$work/help" || fail "--help failed"
[ "$(wc -l <"$work/help")" -eq 1 ] || fail "--help prints more than one line"
"$fonted" --version >"$work/version" || fail "--version failed"
[ "$(wc -l <"$work/version")" -eq 1 ] || fail "--version prints more than one line"
"$fonted" --bogus 2>/dev/null
[ $? -eq 2 ] || fail "an unknown argument does not exit 2"
# Names F5 could not take, and two fonts: usage errors before any window
# opens (without a display, opening one would fail with status 1).
usage_error() { # arguments...
    DISPLAY='' timeout 10 "$fonted" "$@" >/dev/null 2>"$work/usage.err"
    local status=$?
    [ "$status" -eq 2 ] || fail "fonted ${*:0:40}: status $status, not 2"
    grep -q "^Usage: fonted" "$work/usage.err" || fail "fonted ${*:0:40}: no usage message"
}
long_name=$(printf 'x%.0s' $(seq 256))
for name in "$long_name" $'tab\there.FNT' ".FNT" "fonts/" "-dash.FNT"; do usage_error "$name"; done
usage_error A.FNT B.FNT
usage_error -- A.FNT B.FNT
echo "ok: --help, --version and usage errors"
# --- 7. the window's own tellings.
# Waits (up to 10 s) for the window's title.
expect_title() { # window, title
    local title=
    for _ in $(seq 50); do
        title=$(xdotool getwindowname "$1" 2>/dev/null)
        [ "$title" = "$2" ] && { echo "ok: title \"$2\""; return 0; }
        sleep 0.2
    done
    fail "the title is \"$title\", not \"$2\""
}

# Waits (up to 15 s) until the window is WIDTH x HEIGHT and its screen area
# holds the runner's screen for the same keys with each screen pixel a square
# of SCALE x SCALE equal device pixels.
expect_sharp() { # name, directory, width, height, scale, tokens...
    local name=$1 directory=$2 width=$3 height=$4 want_scale=$5
    shift 5
    local tokens
    mapfile -t tokens < <(replay_tokens "$@")
    "$replay" -C "$directory" --screen "$work/$name-replay.png" -- "${tokens[@]}" 2>/dev/null
    convert "$work/$name-replay.png" -depth 8 "rgb:$work/$name-replay.rgb" ||
        fail "$name: cannot read the runner's PNG"
    local WIDTH HEIGHT scale left top area differing=unknown
    for _ in $(seq 50); do
        sleep 0.3
        eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
        [ "$WIDTH" -eq "$width" ] && [ "$HEIGHT" -eq "$height" ] || continue
        read -r scale left top < <(screen_area "$window")
        [ "$scale" -eq "$want_scale" ] || fail "$name: scale $scale, not $want_scale"
        area="$((320 * scale))x$((200 * scale))"
        import -window "$window" "$work/$name.png" 2>/dev/null || continue
        convert "$work/$name.png" -crop "$area+$left+$top" +repage "$work/$name-area.png" &&
            convert "$work/$name-area.png" -sample 320x200\! -depth 8 "rgb:$work/$name.rgb" ||
            continue
        cmp -s "$work/$name.rgb" "$work/$name-replay.rgb" || continue
        # Each screen pixel taken back up to its square gives the area again.
        convert "$work/$name-area.png" -sample 320x200\! -sample "$area"\! "$work/$name-up.png"
        differing=$(compare -metric AE "$work/$name-area.png" "$work/$name-up.png" null: 2>&1)
        if [ "$differing" = 0 ]; then
            echo "ok: $name: ${width}x$height, the runner's screen in squares of $scale x $scale"
            return 0
        fi
    done
    fail "$name: the window is ${WIDTH}x$HEIGHT; $differing device pixels off their squares"
}

mkdir -p "$work/run7"
"$replay" -C "$work/run7" -- F1 '"65"' Enter F4 '"4022101080E0"' Esc F6 '"script"' Enter \
    >/dev/null 2>&1
[ -f "$work/run7/SCRIPT.FNT" ] || fail "the runner did not save the font"
start_fonted "$work/run7" SCRIPT.FNT
loaded=(F5 '"SCRIPT"' Enter)
expect_title "$window" "SCRIPT.FNT - fonted"
keys7=(F1 '"65"' Enter)
type_keys "$window" "${keys7[@]}"
expect_same_screen title-font "$work/run7" "${loaded[@]}" "${keys7[@]}"
type_keys "$window" F4 '"41"'
expect_title "$window" "*SCRIPT.FNT - fonted"
type_keys "$window" Esc Ctrl+Z
expect_title "$window" "SCRIPT.FNT - fonted"
type_keys "$window" Ctrl+Y F6 '"copy"' Enter
expect_title "$window" "COPY.FNT - fonted"
keys7+=(F4 '"41"' Esc Ctrl+Z Ctrl+Y F6 '"copy"' Enter)
expect_same_screen title-saved "$work/run7" "${loaded[@]}" "${keys7[@]}"

# F12 shows the key reference over the screen and hides it again; it never
# reaches the editor, and the reference follows the screen in use.
capture_window() { # name
    sleep 0.5
    import -window "$window" "$work/$1.png" 2>/dev/null || fail "cannot capture the window"
    convert "$work/$1.png" -depth 8 "rgb:$work/$1.rgb" || fail "cannot read the capture $1"
}
capture_window plain
type_keys "$window" @F12
capture_window reference-main
cmp -s "$work/plain.rgb" "$work/reference-main.rgb" && fail "F12 did not show the key reference"
type_keys "$window" @F12
capture_window hidden
cmp -s "$work/plain.rgb" "$work/hidden.rgb" || fail "F12 again did not hide the key reference"
type_keys "$window" @F12 F4
capture_window reference-edit
cmp -s "$work/reference-main.rgb" "$work/reference-edit.rgb" &&
    fail "the key reference did not follow edit mode"
# The pointer gives nothing over the reference: a click on byte 3 of the
# listing would move the cursor, the wheel would step through the glyphs.
act "$window" @Click:60,2
type_keys "$window" Esc
act "$window" @Wheel:2
type_keys "$window" @F12
keys7+=(@F12 @F12 @F12 F4 @Click:60,2 Esc @Wheel:2 @F12)
expect_same_screen reference-hidden "$work/run7" "${loaded[@]}" "${keys7[@]}"
echo "ok: F12 shows and hides the key reference of the screen in use"

# Alt+Enter with no window manager: the window covers the display itself,
# the screen scaled by 4 into its 1280 x 1024; back to 700 x 450.
type_keys "$window" @Alt+Enter
expect_sharp full-screen-bare "$work/run7" 1280 1024 4 "${loaded[@]}" "${keys7[@]}"
type_keys "$window" @Alt+Enter
expect_sharp windowed-bare "$work/run7" 700 450 2 "${loaded[@]}" "${keys7[@]}"
kill -KILL "$fonted_pid" 2>/dev/null
wait "$fonted_pid" 2>/dev/null
fonted_pid=

# The same with a window manager, on a display of its own.
if command -v openbox >/dev/null 2>&1; then
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display2" \
        2>"$work/xvfb2.log" &
    xvfb2_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display2" ] && break
        sleep 0.1
    done
    [ -s "$work/display2" ] || fail "the second display did not start"
    bare_display=$DISPLAY
    DISPLAY=":$(head -n 1 "$work/display2")"
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 50); do
        xdotool search --class openbox >/dev/null 2>&1 && break
        sleep 0.1
    done
    start_fonted "$work/run7" SCRIPT.FNT
    type_keys "$window" @Alt+Enter
    expect_sharp full-screen-managed "$work/run7" 1024 768 3 "${loaded[@]}"
    type_keys "$window" @Alt+Enter
    expect_sharp windowed-managed "$work/run7" 700 450 2 "${loaded[@]}"
    kill -KILL "$fonted_pid" 2>/dev/null
    wait "$fonted_pid" 2>/dev/null
    fonted_pid=
    kill "$wm_pid" "$xvfb2_pid" 2>/dev/null
    wait "$wm_pid" "$xvfb2_pid" 2>/dev/null
    wm_pid= xvfb2_pid=
    DISPLAY=$bare_display
else
    echo "window manager checks skipped: openbox is not installed"
fi
exit 0
