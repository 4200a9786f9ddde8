#!/usr/bin/env bash
# scripts/release takes as its output folder a new one, an empty one and one that holds only the
# release's own files: it goes on past the check (to its first step, here a stand-in bootstrap
# that ends the run) and leaves the folder as it was.
#   release_own_files_test.sh ROOT WORK
set -euo pipefail
root=$1 work=$2

fail() { echo "FAILED: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/tree"
cp -r "$root/scripts" "$work/tree/"
printf '#!/bin/sh\necho "stand-in bootstrap reached"\nexit 3\n' > "$work/tree/scripts/bootstrap"
chmod +x "$work/tree/scripts/bootstrap"

mkdir "$work/empty" "$work/own"
printf 'an earlier setup' > "$work/own/TanduSetup.exe"
printf 'an earlier sum' > "$work/own/SHA256SUMS"
for target in "$work/new" "$work/empty" "$work/own"; do
  before=$(cd "$work" && find . -path ./tree -prune -o -print -exec sh -c '[ -f "$1" ] && sha256sum "$1" || true' _ {} \; | sort)
  code=0
  log=$(timeout 60 "$work/tree/scripts/release" --out "$target" 2>&1) || code=$?
  [ "$code" -eq 3 ] || fail "release --out $target: exit code $code, not the stand-in's 3: $log"
  grep -q "stand-in bootstrap reached" <<<"$log" || fail "release --out $target stopped before its first step: $log"
  after=$(cd "$work" && find . -path ./tree -prune -o -print -exec sh -c '[ -f "$1" ] && sha256sum "$1" || true' _ {} \; | sort)
  [ "$before" = "$after" ] || fail "release --out $target changed files: $before / $after"
done
echo "release took a new, an empty and its own output folder"
