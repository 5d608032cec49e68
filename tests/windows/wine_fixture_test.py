"""Every test of the build that runs a program in the build's Wine prefix requires the held
server's fixture, which one test sets up and one cleans up: a test that ran there without it
could start a program while the server is ending, or end the server under the others.

Usage: wine_fixture_test.py CTEST BUILD_DIR PREFIX FIXTURE
"""
import json
import os
import subprocess
import sys


def fixtures(test, kind):
    for prop in test.get("properties", []):
        if prop["name"] == kind:
            return prop["value"]
    return []


def main():
    ctest, build_dir, prefix, fixture = sys.argv[1:]
    listing = subprocess.run([ctest, "--show-only=json-v1", "--test-dir", build_dir],
                             check=True, capture_output=True, text=True).stdout
    tests = json.loads(listing)["tests"]
    problems = []
    setups = [t["name"] for t in tests if fixture in fixtures(t, "FIXTURES_SETUP")]
    cleanups = [t["name"] for t in tests if fixture in fixtures(t, "FIXTURES_CLEANUP")]
    if len(setups) != 1 or len(cleanups) != 1:
        problems.append(f"one set-up and one clean-up of {fixture}, not {setups} and {cleanups}")
    this = os.path.abspath(__file__)  # names the prefix, and runs nothing in it
    runners = [t for t in tests
               if prefix in t.get("command", []) and this not in t.get("command", [])]
    for test in runners:
        if test["name"] in setups + cleanups:
            continue
        if fixture not in fixtures(test, "FIXTURES_REQUIRED"):
            problems.append(f"{test['name']} runs in {prefix} without requiring {fixture}")
    for problem in problems:
        print("FAILED:", problem)
    if not problems:
        print(f"ok: {len(runners)} tests run in the prefix, each under the fixture")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
