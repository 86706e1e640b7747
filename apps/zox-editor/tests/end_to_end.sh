#!/bin/bash
# The editor program itself under a virtual display: it starts with a file
# from the command line, shows it (the page names it in the window title) and
# keeps unsaved typing in the user defaults, so a killed editor loses nothing
# and shows it again at the next start.
# Closing the window with nothing unsaved ends the program with status 0;
# Ctrl+S saves in place, or through the save panel for a new document.
# Usage: end_to_end.sh <zox-editor> <source resources/assets> <send_close>; run inside xvfb-run.
set -u
editor=$1
assets=$2
send_close=$3
skip=77
[ -f "$assets/workspace.js" ] || { echo "no packaged editor page: skipped"; exit $skip; }
command -v xdotool > /dev/null || { echo "no xdotool: skipped"; exit $skip; }

work=$(mktemp -d)
trap 'kill -9 $pid 2>/dev/null; rm -rf "$work"' EXIT
printf '# Tide tables\n\nHigh water at noon.\n' > "$work/tides.md"
export ZOX_ASSET_ROOT="$assets" ZOX_DATA_DIR="$work/data" XDG_CONFIG_HOME="$work/config" HOME="$work"
export GSK_RENDERER=cairo GTK_A11Y=none ZOX_LOCALE=en GSETTINGS_BACKEND=memory

fail() { echo "FAIL: $*"; exit 1; }
# Waits up to 30 s for a window whose title matches.
window_named() {
    for _ in $(seq 300); do
        w=$(xdotool search --name "$1" 2>/dev/null | head -1)
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.1
    done
    return 1
}

"$editor" "$work/tides.md" > "$work/log" 2>&1 &
pid=$!
w=$(window_named "tides.md") || { cat "$work/log"; fail "the command-line file was not shown"; }

# Nothing unsaved: the page agrees at once and the program ends cleanly.
"$send_close" "$w"
for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "the window did not close"
wait $pid
status=$?
[ $status -eq 0 ] || fail "the program ended with status $status"

"$editor" "$work/tides.md" > "$work/log" 2>&1 &
pid=$!
w=$(window_named "tides.md") || { cat "$work/log"; fail "the command-line file was not shown again"; }

# Typing: the page sends its recovery text a second after the last edit.
# On a loaded machine keys sent before the editor surface has the focus are
# lost: type again (the words once more) until the page has them.
defaults="$work/data/config/user-defaults.json"
for _ in 1 2 3; do
    xdotool windowfocus --sync "$w" 2>/dev/null
    xdotool mousemove --window "$w" 500 300 click 1
    sleep 0.2
    xdotool type --delay 20 " unsaved words"
    for _ in $(seq 100); do
        grep -q 'unsaved words' "$defaults" 2>/dev/null && break
        sleep 0.1
    done
    grep -q 'unsaved words' "$defaults" 2>/dev/null && break
done
grep -q 'editor.recovery.v1' "$defaults" 2>/dev/null || fail "no recovery text was stored"
grep -q 'unsaved words' "$defaults" || fail "the recovery text lacks the typing"
grep -q 'High water at noon' "$work/tides.md" || fail "the file changed without a save"

# Something unsaved: the page asks in its own dialog, and the window stays.
"$send_close" "$w"
sleep 1
kill -0 $pid 2>/dev/null || fail "the window closed over unsaved work"

kill -9 $pid
wait $pid 2>/dev/null
grep -q 'unsaved words' "$defaults" || fail "the recovery text did not survive the kill"

# A second start hands the recovery text back: the page shows the unsaved
# document again (its name, marked as changed, in the title).
"$editor" > "$work/log2" 2>&1 &
pid=$!
window_named "tides.md" > /dev/null || { cat "$work/log2"; fail "the unsaved document did not come back"; }
grep -q 'High water at noon' "$work/tides.md" || fail "the file changed without a save"
kill -9 $pid
wait $pid 2>/dev/null

# Without unsaved work to bring back, Ctrl+S writes the opened file in place;
# a file changed on disk meanwhile is left as the other program wrote it.
rm -f "$defaults"
"$editor" "$work/tides.md" > "$work/log3" 2>&1 &
pid=$!
w=$(window_named "tides.md") || { cat "$work/log3"; fail "the file was not shown for saving"; }
xdotool windowfocus --sync "$w" 2>/dev/null
xdotool mousemove --window "$w" 500 300 click 1
xdotool key --delay 30 ctrl+End
xdotool type --delay 20 "saved words"
sleep 0.3
xdotool key ctrl+s
for _ in $(seq 100); do
    grep -q 'saved words' "$work/tides.md" && break
    sleep 0.1
done
grep -q 'saved words' "$work/tides.md" || { cat "$work/log3"; fail "Ctrl+S did not save in place"; }
grep -q 'High water at noon' "$work/tides.md" || fail "the saved file lost its first lines"
printf 'changed elsewhere\n' > "$work/tides.md"
xdotool type --delay 20 " more"
sleep 0.3
xdotool key ctrl+s
sleep 2
[ "$(cat "$work/tides.md")" = "changed elsewhere" ] || fail "a save overwrote a file changed on disk"

# A new document has no file yet: Ctrl+S asks for one in the save panel (GTK's
# own chooser, typed into like a user would), writes it there and takes the
# new file's name; the next Ctrl+S writes that file in place, without a panel.
kill -9 $pid
wait $pid 2>/dev/null
rm -f "$defaults"
mkdir -p "$work/saved"
"$editor" > "$work/log5" 2>&1 &
pid=$!
w=$(window_named "Zox Editor") || { cat "$work/log5"; fail "the editor without files did not show"; }
window_named "Untitled" > /dev/null || { cat "$work/log5"; fail "no new document at start"; }
xdotool windowfocus --sync "$w" 2>/dev/null
xdotool mousemove --window "$w" 500 300 click 1
xdotool type --delay 20 "first draft"
sleep 0.3
xdotool key ctrl+s
panel=$(window_named "^Save$") || { cat "$work/log5"; fail "Ctrl+S on a new document showed no save panel"; }
xdotool windowfocus --sync "$panel" 2>/dev/null
# The name field holds the suggested name; a whole path in it picks the folder too.
xdotool key ctrl+a
xdotool type --delay 10 "$work/saved/draft.md"
xdotool key Return
for _ in $(seq 100); do
    [ -f "$work/saved/draft.md" ] && break
    sleep 0.1
done
[ "$(cat "$work/saved/draft.md" 2>/dev/null)" = "first draft" ] || { cat "$work/log5"; fail "the panel's file does not hold the new document"; }
window_named "^draft.md — " > /dev/null || fail "the saved document did not take its file's name"
ls -A "$work/saved" | grep -q '^\.tmp' && fail "the save left a temporary file"
xdotool windowfocus --sync "$w" 2>/dev/null
xdotool type --delay 20 " and more"
sleep 0.3
xdotool key ctrl+s
for _ in $(seq 100); do
    [ "$(cat "$work/saved/draft.md")" = "first draft and more" ] && break
    sleep 0.1
done
[ "$(cat "$work/saved/draft.md")" = "first draft and more" ] || { cat "$work/log5"; fail "the second Ctrl+S did not write the chosen file in place"; }
[ -z "$(xdotool search --name '^Save$' 2>/dev/null)" ] || fail "the second Ctrl+S asked for a file again"

# Ctrl+Q with nothing unsaved ends the program with status 0.
kill -9 $pid
wait $pid 2>/dev/null
rm -f "$defaults"
"$editor" "$work/tides.md" > "$work/log4" 2>&1 &
pid=$!
w=$(window_named "tides.md") || { cat "$work/log4"; fail "the file was not shown for quitting"; }
xdotool windowfocus --sync "$w" 2>/dev/null
sleep 0.5
xdotool key ctrl+q
for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && { cat "$work/log4"; fail "Ctrl+Q did not quit"; }
wait $pid
status=$?
[ $status -eq 0 ] || fail "Ctrl+Q ended the program with status $status"
echo "ok"
