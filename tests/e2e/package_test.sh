#!/usr/bin/env bash
# The Debian package: "cpack -G DEB" makes it with the dependencies of the
# libraries the programs link and libcups2 recommended; unpacked into a fresh
# directory tree, its makebook builds a book program with the viewer beside
# it, the manuals are there, and installed, its help names the installed
# description of the book source format.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package_test: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/package/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libstdc++6 libtinfo6; do
  grep -q "$package" <<<"$depends" || fail "Depends lacks $package: $depends"
done
if objdump -p "$build/makebook" | grep -q 'NEEDED.*libxml2'; then
  grep -q libxml2 <<<"$depends" || fail "makebook links libxml2, Depends lacks it: $depends"
fi
if objdump -p "$build/viewer" | grep -q 'NEEDED.*libcups'; then
  grep -q libcups <<<"$depends" || fail "the viewer links libcups, Depends lacks it: $depends"
fi
# The viewer loads libcups.so.2 at run time, which dpkg-shlibdeps does not
# see; printing through CUPS is optional, so the package recommends it.
if grep -qaF libcups.so.2 "$build/viewer"; then
  recommends=$(dpkg-deb -f "$deb" Recommends)
  grep -qw libcups2 <<<"$recommends" ||
    fail "the viewer loads libcups.so.2, Recommends lacks libcups2: \"$recommends\""
fi

dpkg-deb -x "$deb" "$work/root"
makebook=$(find "$work/root" -path '*/bin/makebook' -type f)
[ -x "$makebook" ] || fail "no makebook in the package"
[ -x "$(dirname "$makebook")/viewer" ] || fail "no viewer beside makebook"
for manual in viewer.1 makebook.1; do
  [ -n "$(find "$work/root" -path "*/man1/$manual*")" ] || fail "no $manual in the package"
done

# Where it is installed, makebook's help names the book-format.md that the
# package holds. Its folder is taken there by a bind mount that only a
# private mount namespace sees (root only).
bindir=$(dirname "${makebook#"$work/root"}")
if [[ $(id -u) == 0 && -d $bindir ]] && unshare --mount true 2>/dev/null; then
  help=$(unshare --mount sh -c 'mount --bind "$1" "$2" && exec "$2/makebook" --help' sh \
    "$(dirname "$makebook")" "$bindir")
  doc=$(tail -n 1 <<<"$help" | sed 's/^ *//')
  [[ $doc == /* && -f $work/root$doc ]] ||
    fail "installed in $bindir, makebook --help names \"$doc\", which the package does not hold"
else
  echo "package_test: the help of an installed makebook is not tried (it needs root and unshare)"
fi

printf '.title Packaged\nHello from the package.\n' >"$work/book.book"
env -i PATH=/usr/bin:/bin "$makebook" build "$work/book.book" -o "$work/book" >/dev/null
"$makebook" check "$work/book" | grep -q '^title: "Packaged"$' || fail "the built book is wrong"
cmp -s <(head -c 4 "$work/book") <(head -c 4 "$(dirname "$makebook")/viewer") ||
  fail "the book program is no copy of the packaged viewer"
echo "package_test: ok"
