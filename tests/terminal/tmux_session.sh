#!/bin/sh
# emag in a real terminal (tmux), from start to the screen it leaves behind.
#
#   tmux_session.sh EMAG end FIRST_ROW      an empty folder: the program ends by itself
#   tmux_session.sh EMAG signal ARTICLES    SIGTERM while it waits for a key: exit 255, all restored
#   tmux_session.sh EMAG session ARTICLES   read the issue with the keys, from start to farewell
#   tmux_session.sh EMAG none               no terminal at all: a message on standard error, exit 1
#
# Every run checks that the terminal is given back: the tty modes as before, the alternate screen
# left, the cursor visible at the start of row 2 under what the program left on row 1.
set -u
EMAG=$1
MODE=$2
ARGUMENT=${3:-}
FAREWELL="quaxle emag#1, it only gets better from here"
SKIP=77

if [ "$MODE" = none ]; then
    ERRORS=$(mktemp)
    setsid -w "$EMAG" </dev/null >/dev/null 2>"$ERRORS"
    EXIT_CODE=$?
    MESSAGE=$(cat "$ERRORS")
    rm -f "$ERRORS"
    [ "$EXIT_CODE" -ne 0 ] || { echo "FAIL: exit code 0 without a terminal"; exit 1; }
    echo "$MESSAGE" | grep -q "no terminal" || { echo "FAIL: standard error says '$MESSAGE'"; exit 1; }
    echo "PASS: none"
    exit 0
fi
if [ "$MODE" != end ] && [ ! -f "$ARGUMENT" ]; then
    echo "SKIP: $ARGUMENT does not exist (the sample issue is not built yet)"
    exit $SKIP
fi
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit $SKIP; }

WORK=$(mktemp -d)
SOCKET="emag-test-$$"
cleanup() { tmux -L "$SOCKET" kill-server 2>/dev/null; rm -rf "$WORK"; }
trap cleanup EXIT
mkdir "$WORK/issue"
[ "$MODE" != end ] && cp "$ARGUMENT" "$WORK/issue/ARTICLES.DAT"

fail() { echo "FAIL: $*"; echo "--- screen:"; screen; exit 1; }
screen() { tmux -L "$SOCKET" capture-pane -p -t emag; }
row() { screen | sed -n "${1}p" | sed 's/ *$//'; }
show() { tmux -L "$SOCKET" display -p -t emag "$1"; }
# One key at a time: the viewer looks at the last key once a frame, so keys typed together
# would leave only the last one for it to see.
keys() {
    for key in "$@"; do
        tmux -L "$SOCKET" send-keys -t emag "$key"
        sleep 0.15
    done
}
expect() { screen | grep -q "$1" || fail "expected $2 ('$1' on the screen)"; }
wait_for_file() {
    tries=0
    while [ ! -s "$1" ]; do
        tries=$((tries + 1))
        [ $tries -gt 300 ] && fail "timed out waiting for $1"
        sleep 0.1
    done
}

# The pane runs a shell that notes the tty modes, runs emag (its pid in a file), notes its exit
# code and the modes again, then stays so that the screen can be read.
cat > "$WORK/run.sh" <<SCRIPT
cd "$WORK/issue"
stty -g > "$WORK/modes-before"
sh -c 'echo \$\$ > "$WORK/pid"; exec "$EMAG"'
echo \$? > "$WORK/exit-code"
stty -g > "$WORK/modes-after"
exec sleep 600
SCRIPT
tmux -L "$SOCKET" -f /dev/null new-session -d -s emag -x 80 -y 25 "sh $WORK/run.sh"
wait_for_file "$WORK/pid"

case "$MODE" in
end)
    ;;
signal)
    sleep 2.5
    [ -s "$WORK/exit-code" ] && fail "the program ended before it was asked to"
    # Too small a terminal: a notice that names the size needed, until it is large enough again.
    tmux -L "$SOCKET" resize-window -t emag -x 60 -y 20
    sleep 0.5
    screen | grep -q "at least 80x25" || fail "no notice in a 60x20 terminal"
    tmux -L "$SOCKET" resize-window -t emag -x 80 -y 25
    sleep 0.5
    screen | grep -q "at least 80x25" && fail "the notice stayed after the terminal grew"
    kill -TERM "$(cat "$WORK/pid")"
    ARGUMENT=$FAREWELL
    EXPECTED_EXIT=255
    ;;
session)
    # Each change of screen fades out and in: 2 x 0.9 s.
    step() { sleep 2.2; }
    step
    keys PageDown PageDown Down Down Up; step
    keys Enter; step                        # the intro ends; the main menu
    expect "a r t i c l e s" "the main menu"
    keys Down Enter; step                   # "a r t i c l e s"
    keys Enter; step                        # the first article
    expect "you are reading" "an article under its header"
    keys Down Down Down PageDown PageUp; sleep 0.5
    keys Escape; step                       # back to the articles menu
    keys Escape; step                       # back to the main menu
    keys Escape; step                       # Esc ends as "e x i t" does: the leaving page
    keys Enter
    ARGUMENT=$FAREWELL
    ;;
*)
    echo "unknown mode $MODE"; exit 2 ;;
esac

wait_for_file "$WORK/exit-code"
wait_for_file "$WORK/modes-after"
sleep 0.2
EXIT_CODE=$(cat "$WORK/exit-code")
[ "$EXIT_CODE" = "${EXPECTED_EXIT:-0}" ] || fail "exit code $EXIT_CODE, expected ${EXPECTED_EXIT:-0}"
cmp -s "$WORK/modes-before" "$WORK/modes-after" || fail "the tty modes were not restored"
[ "$(show '#{alternate_on}')" = 0 ] || fail "still in the alternate screen"
[ "$(show '#{cursor_flag}')" = 1 ] || fail "the cursor is hidden"
[ "$(show '#{cursor_x},#{cursor_y}')" = "0,1" ] || fail "cursor at $(show '#{cursor_x},#{cursor_y}'), expected the start of row 2"
[ "$(row 1)" = "$ARGUMENT" ] || fail "row 1 is '$(row 1)', expected '$ARGUMENT'"
for n in $(seq 2 25); do
    [ -z "$(row "$n")" ] || fail "row $n is not blank"
done
if [ "$ARGUMENT" = "$FAREWELL" ]; then
    tmux -L "$SOCKET" capture-pane -p -e -t emag | sed -n 1p | grep -q "$(printf '\033')\[90mquaxle" ||
        fail "the farewell line is not dark grey"
fi
echo "PASS: $MODE"
