#!/usr/bin/env python3
"""Names the failed tests of a ctest JUnit file whose only error is
LeakSanitizer breaking down at the process's exit.

Under load LeakSanitizer's tracer sometimes crashes while it stops the
process's threads ("Tracer caught signal 11 ... LeakSanitizer has encountered
a fatal error"): the process then fails though its tests passed and nothing
was found. Such a test is worth running once more. A test whose output holds
any report (a leak, an AddressSanitizer or UndefinedBehaviorSanitizer error,
a failed GoogleTest case) is not named: it failed for a reason.

    lsan_breakdowns.py JUNIT    prints one test name a line
    lsan_breakdowns.py --self-test FIXTURE EXPECTED
                                checks the names found in FIXTURE against the
                                lines of EXPECTED
"""
import re
import sys
import xml.etree.ElementTree as ET

FATAL = "LeakSanitizer has encountered a fatal error"
REPORT = re.compile(
    r"ERROR: (Address|Leak|Memory|Thread|UndefinedBehavior)Sanitizer"
    r"|runtime error:"
    r"|SUMMARY: \w+Sanitizer"
    r"|^\[  FAILED  \]",
    re.MULTILINE,
)


def only_breakdown(output):
    if FATAL not in output or REPORT.search(output):
        return False
    # A GoogleTest program must have come to the end of its tests.
    if "[==========]" in output and "[  PASSED  ]" not in output:
        return False
    return True


def breakdowns(junit_path):
    names = []
    for case in ET.parse(junit_path).getroot().iter("testcase"):
        if case.get("status") != "fail":
            continue
        out = case.findtext("system-out") or ""
        if only_breakdown(out):
            names.append(case.get("name"))
    return names


def main(argv):
    if len(argv) == 4 and argv[1] == "--self-test":
        found = breakdowns(argv[2])
        with open(argv[3], encoding="utf-8") as f:
            expected = [line.strip() for line in f if line.strip()]
        if found != expected:
            print("found:    %s\nexpected: %s" % (found, expected))
            return 1
        return 0
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    for name in breakdowns(argv[1]):
        print(name)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
