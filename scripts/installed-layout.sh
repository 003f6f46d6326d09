#!/usr/bin/env bash
# `cmake --install BUILD_DIR --prefix DIR` into a folder of its own: the
# program, the driver and the compare-file checker in DIR/bin with libtovira
# and libreplo beside them, the engine plug-in in DIR/plugins, the test
# pictures in DIR/images; every installed program finds its libraries there
# (none in the build tree), and the driver runs from DIR/bin, directly and
# through a symbolic link. Exits non-zero on any failure.
#
#   scripts/installed-layout.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vistrel-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >"$work/install.txt" || fail "cmake --install: $(tail -n 5 "$work/install.txt")"

for file in bin/vistrel_gl bin/vistrel-headless bin/vistrel-compare-check bin/libtovira.so bin/libreplo.so \
  plugins/libvistrel40_gl.so; do
  [[ -f $prefix/$file ]] || fail "$file is not installed"
done
[[ -n $(ls -A "$prefix/images") ]] || fail "no test pictures in images/"

for file in "$prefix"/bin/* "$prefix"/plugins/*.so; do
  [[ -f $file && ! -L $file ]] || continue
  libraries=$(ldd "$file") || fail "ldd $file"
  if grep -q 'not found' <<<"$libraries"; then
    fail "${file#"$prefix"/} misses a library: $(grep 'not found' <<<"$libraries" | tr -s ' \t' ' ')"
  fi
  # The prefix itself may lie under the build tree (TMPDIR in a test run).
  outside=${libraries//"$prefix/"/}
  if grep -q -F "$build/" <<<"$outside"; then
    fail "${file#"$prefix"/} loads a library from the build tree: $(grep -F "$build/" <<<"$outside" | tr -s ' \t' ' ')"
  fi
done

"$prefix/bin/vistrel-headless" --help >"$work/help.txt" || fail "the installed driver's --help ended non-zero"
grep -q '^usage: vistrel-headless' "$work/help.txt" || fail "the installed driver printed no usage"
ln -s "$prefix/bin/vistrel-headless" "$work/vistrel-headless"
"$work/vistrel-headless" --help >/dev/null || fail "the driver through a symbolic link ended non-zero"
echo "installed layout: ok"
