# Runs the gallery's test build under the current X server, asks it for its
# conformance run over the automation endpoint, and keeps the run report and
# every shot in the output folder. Fails when a case fails, when the build
# lists no cases, or when the report does not keep its schema.
# Usage: run_conformance.py <zox-gallery-conformance> <output folder> <check_report.py> [name pattern...]
import base64
import json
import os
import re
import secrets
import shutil
import socket
import subprocess
import sys
import time

program, out_dir, check_report = sys.argv[1], sys.argv[2], sys.argv[3]
patterns = sys.argv[4:]
shutil.rmtree(os.path.join(out_dir, "shots"), ignore_errors=True)
os.makedirs(os.path.join(out_dir, "shots"), exist_ok=True)
# The scratch home and XDG folders the test gives the program.
for var in ("HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
    if os.environ.get(var, "").find("test-scratch") >= 0:
        os.makedirs(os.environ[var], mode=0o700, exist_ok=True)
log_path = os.path.join(out_dir, "program.log")
token = secrets.token_hex(16)
env = dict(os.environ, ZOXSCRIPT_PORT="0", ZOXSCRIPT_TOKEN=token, GSK_RENDERER="cairo", GTK_A11Y="none",
           ZOX_LOCALE="en", ZOX_DATA_DIR=os.path.join(out_dir, "data"))

with open(log_path, "w", encoding="utf-8") as log:
    proc = subprocess.Popen([program], stdout=log, stderr=subprocess.STDOUT, env=env)


def fail(why):
    print("FAIL: " + why)
    print(open(log_path, encoding="utf-8", errors="replace").read()[-4000:])
    sys.exit(1)


try:
    port = None
    for _ in range(300):
        found = re.search(r"zox-script: listening on 127\.0\.0\.1:(\d+)",
                          open(log_path, encoding="utf-8", errors="replace").read())
        if found:
            port = int(found.group(1))
            break
        if proc.poll() is not None:
            fail("the program ended with %d before it listened" % proc.returncode)
        time.sleep(0.1)
    if port is None:
        fail("the endpoint never listened")

    sock = socket.create_connection(("127.0.0.1", port), timeout=300)
    reader = sock.makefile("r", encoding="utf-8")

    def send(step):
        sock.sendall((json.dumps({"token": token, "step": step}) + "\n").encode())
        return reader.readline()

    listing = json.loads(send({"op": "tests"}))
    if listing.get("ok") is not True or not listing["data"]:
        fail("the test build lists no cases: %s" % json.dumps(listing)[:300])
    started = time.monotonic()
    line = send({"op": "run_tests", "filter": patterns, "shots": "always", "timeout_secs": 240})
    took = time.monotonic() - started
    report_path = os.path.join(out_dir, "report.json")
    open(report_path, "w", encoding="utf-8").write(line)
    reply = json.loads(line)
    if reply.get("ok") is not True:
        fail("run_tests: %s" % line[:500])
    report = reply["data"]

    for shot in report["shots"]:
        name = "%s-%s.png" % (shot["test"], shot["name"])
        open(os.path.join(out_dir, "shots", name), "wb").write(base64.b64decode(shot["png_base64"]))
    failed = []
    for t in report["tests"]:
        detail = t.get("message") or t.get("reason") or ""
        print("%-5s %6d ms  %-44s %s" % (t["verdict"], t["ms"], t["name"], detail))
        if t.get("native_unread"):
            print("      native properties not read: " + ", ".join(t["native_unread"]))
        if t["verdict"] == "fail":
            failed.append(t["name"])
    print("%d cases in %.1f s, %d shots kept in %s" % (len(report["tests"]), took, len(report["shots"]),
                                                      os.path.join(out_dir, "shots")))
    if not patterns and len(report["tests"]) != len(listing["data"]):
        fail("%d cases listed, %d reported" % (len(listing["data"]), len(report["tests"])))
    if subprocess.call([sys.executable, check_report, report_path]) != 0:
        fail("the run report does not keep its schema")
    if failed:
        fail("failed: " + ", ".join(failed))
    print("ok")
finally:
    proc.kill()
    proc.wait()
