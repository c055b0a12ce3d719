#!/usr/bin/env bash
# The manual pages render without a single groff warning (-ww), as
# `man -l docs/viewer.1` shows them.
# Usage: manuals_test.sh <build dir>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
command -v groff >/dev/null || fail "groff is not installed (scripts/install-deps)"
for manual in viewer.1 makebook.1; do
  page=$here/../../docs/$manual
  [[ -s $page ]] || fail "no $page"
  warnings=$(groff -ww -man -Tutf8 -z "$page" 2>&1) || fail "groff failed on $manual: $warnings"
  [[ -z $warnings ]] || fail "groff warns on $manual: $warnings"
done
echo "manuals_test: all passed"
