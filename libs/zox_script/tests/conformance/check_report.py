# Reads one run_tests reply line and checks the run report's schema: every
# object's keys in ascending order (the reply around it keeps its own order), 109 capability codes, and the members of
# each outcome and shot with their types. Exits non-zero with the first fault.
import json
import sys


def check_order(value):
    # Parsed objects keep the order of the text.
    if isinstance(value, dict):
        keys = list(value)
        if keys != sorted(keys):
            sys.exit("keys out of order: %s" % keys)
        for v in value.values():
            check_order(v)
    elif isinstance(value, list):
        for v in value:
            check_order(v)


reply = json.loads(open(sys.argv[1], encoding="utf-8").read())
report = reply["data"]
assert set(report) == {"caps", "shots", "tests"}, report.keys()
assert len(report["caps"]) == 109, len(report["caps"])
assert all(v in ("N", "E", "-") for v in report["caps"].values())
for t in report["tests"]:
    assert {"kind", "ms", "name", "proves", "shots", "verdict"} <= set(t), t
    assert set(t) <= {"kind", "message", "ms", "name", "native_unread", "proves", "reason", "shots", "verdict"}, t
    assert t["kind"] in ("gui", "headless") and t["verdict"] in ("pass", "fail", "skip"), t
    assert isinstance(t["ms"], int) and t["ms"] >= 0, t
    assert ("message" in t) == (t["verdict"] == "fail"), t
    assert ("reason" in t) == (t["verdict"] == "skip"), t
    assert all(isinstance(s, str) for s in t["proves"] + t["shots"]), t
    assert "native_unread" not in t or t["native_unread"], t
for s in report["shots"]:
    assert set(s) == {"name", "png_base64", "test"}, s
check_order(report)
