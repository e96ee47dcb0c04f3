#!/usr/bin/env bash
# The headless game compiled to WebAssembly, under node, against the native build: the same level lines
# for the same seed, and the same trace for a scripted run (its times and pixels are read by the
# browser toolchain's own number parsing).
#   tests/web/parity.sh [NATIVE_BUILD] [WEB_BUILD]     (default build/ and build-web/)
set -euo pipefail
cd "$(dirname "$0")/../.."
NATIVE=${1:-build}/skillet-sprint
WEB=${2:-build-web}/skillet-sprint-node.js
PACK=${1:-build}/content.pack
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
same() {  # same NAME ARGS...: runs both with a fresh data folder each, compares stdout (and the trace)
  local name=$1
  shift
  mkdir -p "$work/n-$name" "$work/w-$name"
  "$NATIVE" run --data-dir "$work/n-$name" --content "$PACK" --trace "$work/n-$name.trace" "$@" \
    >"$work/n-$name.out" 2>"$work/n-$name.err"
  node "$WEB" run --data-dir "$work/w-$name" --content "$PACK" --trace "$work/w-$name.trace" "$@" \
    >"$work/w-$name.out" 2>"$work/w-$name.err"
  if ! cmp -s "$work/n-$name.out" "$work/w-$name.out"; then
    echo "parity: $name: the level lines differ (native, then wasm):"
    diff "$work/n-$name.out" "$work/w-$name.out" | head -20
    fail=1
  elif ! cmp -s "$work/n-$name.trace" "$work/w-$name.trace"; then
    echo "parity: $name: the traces differ (native, then wasm):"
    diff "$work/n-$name.trace" "$work/w-$name.trace" | head -10
    fail=1
  else
    echo "parity: $name: same ($(wc -l <"$work/n-$name.out") lines, trace $(wc -l <"$work/n-$name.trace") lines)"
  fi
}
same seed7-3-levels --autoplay --levels 3 --seed 7
same seed1-3-levels --autoplay --levels 3 --seed 1
same swipe-script --input tests/game/run/fixtures/swipe_right_left.input --frames 600 --seed 3

# A level whose compact scene names a component type this game lacks: both refuse it with the same
# error lines and exit status (the reader's fault is caught, not an abort of the program).
node tests/web/mismatch-pack.mjs "$PACK" "$work/mismatch.pack"
mkdir -p "$work/n-mismatch" "$work/w-mismatch"
set +e
"$NATIVE" run --data-dir "$work/n-mismatch" --content "$work/mismatch.pack" --autoplay --levels 1 --seed 7 \
  >/dev/null 2>"$work/n-mismatch.err"
native_rc=$?
node "$WEB" run --data-dir "$work/w-mismatch" --content "$work/mismatch.pack" --autoplay --levels 1 --seed 7 \
  >/dev/null 2>"$work/w-mismatch.err"
web_rc=$?
set -e
grep '^error: ' "$work/n-mismatch.err" >"$work/n-mismatch.lines" || true
grep '^error: ' "$work/w-mismatch.err" >"$work/w-mismatch.lines" || true
if ! grep -q 'compact scene does not match this game: component type DoorScripx' "$work/n-mismatch.lines"; then
  echo "parity: mismatched-scene: the native build did not refuse the scene:"
  head -5 "$work/n-mismatch.err"
  fail=1
elif [ "$native_rc" != "$web_rc" ] || ! cmp -s "$work/n-mismatch.lines" "$work/w-mismatch.lines"; then
  echo "parity: mismatched-scene: exit $native_rc native, $web_rc wasm; the error lines (native, then wasm):"
  diff "$work/n-mismatch.lines" "$work/w-mismatch.lines" | head -10
  tail -3 "$work/w-mismatch.err"
  fail=1
else
  echo "parity: mismatched-scene: same ($(wc -l <"$work/n-mismatch.lines") error lines, exit $native_rc)"
fi
exit $fail
