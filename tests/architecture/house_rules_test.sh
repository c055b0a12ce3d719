#!/usr/bin/env bash
# The include-edge check and the format check pass on the project's own tree
# and each fails on a fault planted in a copy.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/house-rules.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

"$top/scripts/check-includes" || fail "the tree breaks the include table"
"$top/scripts/check-format" || fail "the tree is not formatted"

# A lower floor that includes a higher one, and a folder the table does not name.
cp -r "$top/src" "$tmp/src"
echo '#include "viewer/viewer.h"' >>"$tmp/src/screen/keys.cpp"
mkdir "$tmp/src/unplaced" && echo 'int x;' >"$tmp/src/unplaced/x.cpp"
if "$top/scripts/check-includes" "$tmp/src" "$top/docs/architecture.md" >"$tmp/out"; then
  fail "a planted upward include passed"
fi
grep -q '^screen/keys.cpp:[0-9]*: screen may not include viewer' "$tmp/out" ||
  fail "the upward include is not named: $(cat "$tmp/out")"
grep -q '^unplaced/x.cpp: folder "unplaced" is not in the include table' "$tmp/out" ||
  fail "the unplaced folder is not named: $(cat "$tmp/out")"

# A source indented against the style.
printf 'int f() {\n        return 1;\n}\n' >"$tmp/badly.cpp"
if "$top/scripts/check-format" "$tmp/badly.cpp" 2>/dev/null; then
  fail "a planted misformatted file passed"
fi

[ "$failed" -eq 0 ] && echo "house rules: 2 checks pass on the tree and fail on planted faults"
exit "$failed"
