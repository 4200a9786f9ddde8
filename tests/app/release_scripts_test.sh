#!/usr/bin/env bash
# What the release and signing scripts do to files that are not theirs.
#   release_scripts_test.sh out ROOT WORK
#     scripts/release refuses an output folder that holds other files, and a file, before it
#     builds anything, and leaves both as they were.
#   release_scripts_test.sh full-disk ROOT WORK PE
#     scripts/sign-setup on a full disk (a small tmpfs filled up) fails and leaves the file
#     exactly as it was, with nothing beside it; with room it signs. Exits 77 (skipped) where the
#     test cannot mount a file system.
set -euo pipefail
mode=$1 root=$2 work=$3

fail() { echo "FAILED: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"

case "$mode" in
out)
  mkdir "$work/desktop"
  printf 'a letter' > "$work/desktop/letter.txt"
  printf 'an older sum' > "$work/desktop/SHA256SUMS"
  printf 'a file' > "$work/file"
  for target in "$work/desktop" "$work/file"; do
    before=$(cd "$work" && find . -type f -exec sha256sum {} + | sort)
    code=0
    log=$(timeout 60 "$root/scripts/release" --out "$target" 2>&1) || code=$?
    [ "$code" -eq 2 ] || fail "release --out $target: exit code $code, not 2: $log"
    grep -q "^release: --out $target " <<<"$log" || fail "release --out $target: no reason given: $log"
    grep -q "building" <<<"$log" && fail "release --out $target built before refusing: $log"
    after=$(cd "$work" && find . -type f -exec sha256sum {} + | sort)
    [ "$before" = "$after" ] || fail "release --out $target changed files: $before / $after"
  done
  echo "release refused a folder holding other files and a file, both unchanged"
  ;;
full-disk)
  pe=$4
  cd "$work"
  openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 -subj "/CN=Tandu Test Publisher" \
    -addext "extendedKeyUsage=codeSigning" 2>/dev/null
  size=$(stat -c %s "$pe")
  mkdir disk
  mount -t tmpfs -o size=$(( (size * 3 / 4096 + 16) * 4096 )) tmpfs disk 2>/dev/null ||
    { echo "no tmpfs can be mounted here: skipped"; exit 77; }
  trap 'umount "$work/disk"' EXIT
  cp "$pe" disk/setup.exe
  dd if=/dev/zero of=disk/filler bs=4096 2>/dev/null || true  # until the disk is full
  code=0
  log=$("$root/scripts/sign-setup" disk/setup.exe --cert cert.pem --key key.pem 2>&1) || code=$?
  [ "$code" -eq 1 ] || fail "signing on a full disk: exit code $code, not 1: $log"
  cmp -s "$pe" disk/setup.exe || fail "signing on a full disk changed the file ($(stat -c %s disk/setup.exe) bytes)"
  [ "$(ls -A disk | sort | tr '\n' ' ')" = "filler setup.exe " ] || fail "left beside the file: $(ls -A disk)"

  rm disk/filler
  log=$("$root/scripts/sign-setup" disk/setup.exe --cert cert.pem --key key.pem 2>&1) || fail "signing with room: $log"
  osslsigncode extract-signature -in disk/setup.exe -out signature >/dev/null 2>&1 || fail "no signature: $log"
  [ "$(stat -c %a disk/setup.exe)" = "$(stat -c %a "$pe")" ] || fail "the signed file's mode changed"
  [ "$(ls -A disk)" = "setup.exe" ] || fail "left beside the signed file: $(ls -A disk)"
  echo "signing on a full disk failed and kept the file; with room it signed"
  ;;
*) fail "unknown mode $mode" ;;
esac
