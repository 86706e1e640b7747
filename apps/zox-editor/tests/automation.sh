#!/bin/bash
# The editor program driven over its automation endpoint: started with a
# random token on a free port, it answers a checked-in script step by step;
# each sampled pixel is also asked with the wrong colour, and the files the
# script names must hold their texts once the flow has run.
# Usage: automation.sh <zox-editor> <source resources/assets> <script.yaml>; run inside xvfb-run.
set -u
editor=$1
assets=$2
script=$3
skip=77
[ -f "$assets/workspace.js" ] || { echo "no packaged editor page: skipped"; exit $skip; }
python3 -c 'import yaml' 2> /dev/null || { echo "no PyYAML: skipped"; exit $skip; }

work=$(mktemp -d)
trap 'kill -9 $pid 2>/dev/null; rm -rf "$work"' EXIT
token=$(head -c 16 /dev/urandom | od -An -tx1 | tr -d ' \n')
export ZOX_ASSET_ROOT="$assets" ZOX_DATA_DIR="$work/data" XDG_CONFIG_HOME="$work/config" HOME="$work"
export GSK_RENDERER=cairo GTK_A11Y=none ZOX_LOCALE=en ZOXSCRIPT_PORT=0 ZOXSCRIPT_TOKEN="$token"

"$editor" > "$work/log" 2>&1 &
pid=$!
port=
for _ in $(seq 300); do
    port=$(sed -n 's/.*zox-script: listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/log" | head -1)
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || { cat "$work/log"; echo "FAIL: the endpoint never listened"; exit 1; }
grep -q "$token" "$work/log" && { echo "FAIL: the token reached the log"; exit 1; }

python3 - "$port" "$token" "$script" "$work" <<'PY' || { cat "$work/log"; exit 1; }
import json, os, socket, sys, time, yaml
port, token, path, work = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
script = yaml.safe_load(open(path))
sock = socket.create_connection(("127.0.0.1", port), timeout=60)
reader = sock.makefile("r", encoding="utf-8")
def send(step):
    sock.sendall((json.dumps({"token": token, "step": step}) + "\n").encode())
    return json.loads(reader.readline())
def report(ok, what, reply):
    print(("ok   " if ok else "FAIL ") + what + ("" if ok else " " + json.dumps(reply)[:300]))
    return ok
failed = False
for entry in script["flow"]:
    (op, fields), = entry.items()
    step = dict(fields or {}, op=op)
    reply = send(step)
    ok = reply.get("ok") is True
    if op == "screenshot":
        ok = ok and len(reply.get("png_base64", "")) > 1000
    if op == "memory_usage":
        ok = ok and reply.get("data", {}).get("metric") == "physical_footprint"
    if op == "sample_pixel":
        # A pixel that was not read answers ok without comparing anything.
        ok = ok and "unread" not in (reply.get("data") or {})
    failed = not report(ok, op, reply) or failed
    if op == "sample_pixel":
        # The same place with the colour inverted must not pass.
        wrong = "#" + "".join("%02x" % (255 - int(step["color"][i:i + 2], 16)) for i in (1, 3, 5))
        reply = send(dict(step, color=wrong))
        ok = reply.get("ok") is False and reply.get("error", "").endswith("\u2260 " + wrong)
        failed = not report(ok, "sample_pixel " + wrong + " refused", reply) or failed
reader.close()
sock.close()
for name, text in (script.get("files") or {}).items():
    held = b""
    for _ in range(100):
        try:
            held = open(os.path.join(work, name), "rb").read()
        except OSError:
            pass
        if text.encode() in held:
            break
        time.sleep(0.1)
    failed = not report(text.encode() in held, "file " + name, held[:300].decode(errors="replace")) or failed
# Another client with a wrong token gets the fixed answer and nothing else.
other = socket.create_connection(("127.0.0.1", port), timeout=20)
other.sendall(b'{"token":"wrong","step":{"op":"id_catalog"}}\n')
answer = json.loads(other.makefile("r").readline())
print("bad token:", answer)
failed = failed or answer.get("ok") is not False or "bad token" not in answer.get("error", "")
sys.exit(1 if failed else 0)
PY
status=$?
kill $pid 2>/dev/null
exit $status
