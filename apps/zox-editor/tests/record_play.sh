#!/bin/bash
# A session recorded in the editor program with ZOX_RECORD and played back in
# a fresh editor: the recording file follows every action and survives a
# killed editor, its steps replay over the automation endpoint, and the same
# actions reach the same elements (the action logs of both sessions agree).
# The fresh editor then runs its conformance cases over the wire; the editor
# links none, so its report holds the backend's capabilities and no outcomes.
# The user's own clicks and typing inside the editor page belong to the page,
# not to an element of the tree, so the recording holds the tree's actions.
# Usage: record_play.sh <zox-editor> <source resources/assets> <check_report.py>; run inside xvfb-run.
set -u
editor=$1
assets=$2
check_report=$3
skip=77
[ -f "$assets/workspace.js" ] || { echo "no packaged editor page: skipped"; exit $skip; }
command -v xdotool > /dev/null || { echo "no xdotool: skipped"; exit $skip; }
python3 -c 'import yaml' 2> /dev/null || { echo "no PyYAML: skipped"; exit $skip; }

work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; rm -rf "$work"' EXIT
printf '# Tide tables\n\nHigh water at noon.\n' > "$work/tides.md"
mkdir "$work/recording"
session="$work/recording/session.yaml"
token=$(head -c 16 /dev/urandom | od -An -tx1 | tr -d ' \n')
export ZOX_ASSET_ROOT="$assets" ZOX_DATA_DIR="$work/data" XDG_CONFIG_HOME="$work/config" HOME="$work"
export GSK_RENDERER=cairo GTK_A11Y=none ZOX_LOCALE=en ZOXSCRIPT_PORT=0 ZOXSCRIPT_TOKEN="$token" ZOX_LOG_ACTIONS=1

fail() { echo "FAIL: $*"; exit 1; }
window_named() {
    for _ in $(seq 300); do
        w=$(xdotool search --name "$1" 2>/dev/null | head -1)
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.1
    done
    return 1
}
port_in() {
    for _ in $(seq 300); do
        p=$(sed -n 's/.*zox-script: listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$1" | head -1)
        [ -n "$p" ] && { echo "$p"; return 0; }
        sleep 0.1
    done
    return 1
}
# Sends the steps of a YAML script one by one; prints "ok <op>" or "FAIL <op> <reply>" per step.
send_script() {
    python3 - "$1" "$token" "$2" <<'PY'
import json, socket, sys, yaml
port, token, path = int(sys.argv[1]), sys.argv[2], sys.argv[3]
sock = socket.create_connection(("127.0.0.1", port), timeout=60)
reader = sock.makefile("r", encoding="utf-8")
failed = False
for entry in yaml.safe_load(open(path))["flow"]:
    (op, fields), = entry.items()
    sock.sendall((json.dumps({"token": token, "step": dict(fields or {}, op=op)}) + "\n").encode())
    reply = json.loads(reader.readline())
    ok = reply.get("ok") is True
    print(("ok   " if ok else "FAIL ") + op + ("" if ok else " " + json.dumps(reply)[:300]))
    failed = failed or not ok
sys.exit(1 if failed else 0)
PY
}
# The action log lines without their prefix, which tells recording from logging.
actions() { sed -n -e 's/^zox record ▸ //p' -e 's/^zoxscript ▸ //p' "$1"; }

# The recording session: the user clicks into the page and types, and the
# tree's elements are operated over the endpoint.
ZOX_RECORD="$session" "$editor" "$work/tides.md" > "$work/log1" 2>&1 &
pid=$!
w=$(window_named "tides.md") || { cat "$work/log1"; fail "the recording editor showed no window"; }
port=$(port_in "$work/log1") || { cat "$work/log1"; fail "the recording editor's endpoint never listened"; }
python3 -c 'import sys, yaml; assert yaml.safe_load(open(sys.argv[1])) == {"flow": []}' "$session" ||
    fail "the recording did not start empty at launch"
xdotool windowfocus --sync "$w" 2>/dev/null
xdotool mousemove --window "$w" 500 300 click 1
xdotool type --delay 20 "page words"
cat > "$work/actions.yaml" <<'EOF'
flow:
- wait_for: {id: editor, timeout_secs: 20}
- tap: {id: editor}
- input: {id: editor, text: "from the wire: \"quoted\""}
- toggle: {id: editor, value: true}
- set_value: {id: editor, value: 0.25}
- select: {id: editor, index: 2}
- activate: {id: editor, index: 1}
- tap: {id: editor}
EOF
send_script "$port" "$work/actions.yaml" || { cat "$work/log1"; fail "the recording session's steps failed"; }
defaults="$work/data/config/user-defaults.json"
for _ in $(seq 100); do
    grep -q 'page words' "$defaults" 2>/dev/null && break
    sleep 0.1
done
grep -q 'page words' "$defaults" 2>/dev/null || fail "the typing never reached the page"
# A killed editor leaves the whole recording, rewritten after its last action.
kill -9 $pid
wait $pid 2>/dev/null
pid=
[ "$(ls -A "$work/recording")" = "session.yaml" ] || fail "files beside the recording: $(ls -A "$work/recording")"
python3 - "$session" <<'PY' || { cat "$session"; fail "the recording does not hold the session's actions"; }
import sys, yaml
flow = yaml.safe_load(open(sys.argv[1]))["flow"]
want = [
    {"tap": {"id": "editor", "if_present": False, "modifiers": [], "repeat": 1}},
    {"input": {"id": "editor", "text": 'from the wire: "quoted"'}},
    {"toggle": {"id": "editor", "value": True}},
    {"set_value": {"id": "editor", "value": 0.25}},
    {"select": {"id": "editor", "index": 2}},
    {"activate": {"id": "editor", "index": 1}},
    {"tap": {"id": "editor", "if_present": False, "modifiers": [], "repeat": 1}},
]
assert flow == want, flow
PY
grep -q '^zox record ▸ tap editor$' "$work/log1" || { cat "$work/log1"; fail "no recording lines in the action log"; }
actions "$work/log1" > "$work/recorded_actions"

# A fresh editor, not recording, plays the file back step by step.
rm -f "$defaults"
"$editor" "$work/tides.md" > "$work/log2" 2>&1 &
pid=$!
window_named "tides.md" > /dev/null || { cat "$work/log2"; fail "the playing editor showed no window"; }
port=$(port_in "$work/log2") || { cat "$work/log2"; fail "the playing editor's endpoint never listened"; }
send_script "$port" "$session" || { cat "$work/log2"; fail "a recorded step failed in playback"; }
grep -q '^zox record' "$work/log2" && fail "the playing editor was recording"
actions "$work/log2" > "$work/played_actions"
diff "$work/recorded_actions" "$work/played_actions" || fail "playback did not repeat the recorded actions"

# The conformance run over the wire: a valid report with every capability.
python3 - "$port" "$token" "$work/report.json" <<'PY' || { cat "$work/log2"; fail "run_tests over the wire"; }
import json, socket, sys
port, token, out = int(sys.argv[1]), sys.argv[2], sys.argv[3]
sock = socket.create_connection(("127.0.0.1", port), timeout=120)
reader = sock.makefile("r", encoding="utf-8")
sock.sendall((json.dumps({"token": token, "step": {"op": "run_tests", "timeout_secs": 60}}) + "\n").encode())
line = reader.readline()
open(out, "w", encoding="utf-8").write(line)
reply = json.loads(line)
assert reply["ok"] is True, reply
report = reply["data"]
# The editor registers no conformance cases of its own.
assert report["tests"] == [] and report["shots"] == [], {k: v for k, v in report.items() if k != "caps"}
codes = {c: sorted(k for k, v in report["caps"].items() if v == c) for c in ("N", "E", "-")}
print("caps: %d native, %d composed (%s), %d unsupported" % (len(codes["N"]), len(codes["E"]), ", ".join(codes["E"]), len(codes["-"])))
sock.sendall((json.dumps({"token": token, "step": {"op": "tests"}}) + "\n").encode())
listing = json.loads(reader.readline())
assert listing["ok"] is True and listing["data"] == [], listing
PY
python3 "$check_report" "$work/report.json" || fail "the run report's schema"
kill $pid 2>/dev/null
wait $pid 2>/dev/null
pid=
echo "ok"
