#!/usr/bin/env bash
# What the release and signing scripts do to files that are not theirs.
#   release_scripts_test.sh out ROOT WORK
#     scripts/release refuses an output folder that holds other files, and a file, before it
#     builds anything, and leaves both as they were.
#   release_scripts_test.sh full-disk ROOT WORK PE
#     scripts/sign-setup on a full disk (a small tmpfs filled up) fails and leaves the file
#     exactly as it was, with nothing beside it; with room it signs. Exits 77 (skipped) where the
#     test cannot mount a file system.
#   release_scripts_test.sh release ROOT WORK
#     each mistake of a release (arguments, certificate, key, password, client folder) ends it
#     before anything is built with its one line; then one whole release signed with a throwaway
#     certificate says "signed, verified" and carries the team's names in its version resource
#     and signature; a client folder that lacks a manifest item then fails at the payload check
#     and leaves that release as it was.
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
release)
  cd "$work"
  openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 -subj "/CN=Release Test Publisher" \
    -addext "extendedKeyUsage=codeSigning" 2>/dev/null
  printf 'release-%s' "$RANDOM$RANDOM" > pass
  openssl pkcs12 -export -inkey key.pem -in cert.pem -out team.p12 -passout file:pass
  printf 'wrong' > wrong.pass
  openssl req -x509 -newkey rsa:2048 -nodes -keyout other.key -out other.pem -days 2 -subj "/CN=Other" 2>/dev/null
  mkdir empty-client client
  printf 'not a program' > client/readme.txt
  printf 'not a pkcs12 file' > garbage.p12
  # arguments | the line that must end the run
  cases=(
    "--version 1.2|release: --version 1.2 is not four numbers A.B.C.D (for example 7.4.0.1)"
    "--version 1.2.3.65536|release: --version 1.2.3.65536: each number is at most 65535"
    "--client-dir $work/missing|release: --client-dir $work/missing is not a folder"
    "--client-dir $work/empty-client|release: --client-dir $work/empty-client holds no file"
    "--client-dir $work/client|release: --client-dir $work/client lacks the client's program Lumo.exe"
    "--pkcs12 $work/missing.p12|release: no PKCS#12 file $work/missing.p12"
    "--pkcs12 $work/garbage.p12 --password-file $work/pass|release: $work/garbage.p12 is not a PKCS#12 file"
    "--pkcs12 $work/team.p12 --password-file $work/wrong.pass|release: wrong password for $work/team.p12"
    "--pkcs12 $work/team.p12 --password-file $work/missing.pass|release: no password file $work/missing.pass"
    "--cert $work/cert.pem|release: --cert $work/cert.pem needs --key (the certificate's private key)"
    "--key $work/key.pem|release: --key $work/key.pem needs --cert (the certificate it belongs to)"
    "--cert $work/cert.pem --key $work/other.key|release: the key does not belong to the certificate"
    "--company|release: --company needs a value"
  )
  for entry in "${cases[@]}"; do
    read -r -a args <<<"${entry%%|*}"
    want=${entry#*|}
    code=0
    log=$(timeout 60 "$root/scripts/release" "${args[@]}" --out "$work/dist" 2>&1) || code=$?
    [ "$code" -eq 2 ] || fail "release ${entry%%|*}: exit code $code, not 2: $log"
    [ "$log" = "$want" ] || fail "release ${entry%%|*}: said \"$log\", not \"$want\""
    [ ! -e "$work/dist" ] || fail "release ${entry%%|*} made the output folder"
  done
  # A company name that the version resource cannot hold is refused the same way.
  log=$("$root/scripts/release" --company 'A "quoted" name' --out "$work/dist" 2>&1) && fail "a quoted --company was taken"
  grep -q '^release: --company must not hold quotes' <<<"$log" || fail "a quoted --company: $log"
  echo "every mistake ended the release before it built anything, with its line"

  log=$("$root/scripts/release" --pkcs12 "$work/team.p12" --password-file "$work/pass" --out "$work/dist" \
          --company "Example Team Ltd" --copyright "Copyright (C) 2027 Example Team" \
          --description "Example Team Setup" 2>&1) || fail "the signed release failed: $log"
  grep -q "^release: $work/dist/TanduSetup.exe  [0-9]* bytes, signed, verified, signer /CN=Release Test Publisher$" \
    <<<"$log" || fail "no signed line: $log"
  [ "$(ls -A "$work/dist" | tr '\n' ' ')" = "SHA256SUMS TanduSetup.exe " ] || fail "dist holds $(ls -A "$work/dist")"
  (cd "$work/dist" && sha256sum -c --quiet SHA256SUMS) || fail "SHA256SUMS does not match"
  out=$(osslsigncode verify -CAfile "$work/cert.pem" -in "$work/dist/TanduSetup.exe" 2>&1) || fail "no signature: $out"
  grep -q "Text description: Example Team Setup" <<<"$out" || fail "the signature's description: $out"
  grep -q "$(cat "$work/pass")" <<<"$log" && fail "the password shows in the release's output"
  resource=$(x86_64-w64-mingw32-windres -i "$work/dist/TanduSetup.exe" -O rc 2>/dev/null) || fail "no resources"
  for want in '"CompanyName", "Example Team Ltd"' '"LegalCopyright", "Copyright (C) 2027 Example Team"' \
              '"FileDescription", "Example Team Setup"'; do
    grep -qF "VALUE $want" <<<"$resource" || fail "the version resource lacks $want"
  done
  echo "the signed release: $(grep "TanduSetup.exe  " <<<"$log")"

  # A client folder lacking items of the manifest: the demo payload without its client library.
  staging="$root/build/release-x86/resources/payload/tandu_payload/staging"
  cp -r "$staging" "$work/partial-client"
  rm "$work/partial-client/Lumo.dll"
  before=$(cd "$work/dist" && sha256sum *)
  code=0
  log=$("$root/scripts/release" --client-dir "$work/partial-client" --out "$work/dist" 2>&1) || code=$?
  [ "$code" -ne 0 ] || fail "a client folder without Lumo.dll was released: $log"
  grep -qx "  the folder lacks an item the manifest extracts: Lumo.dll" <<<"$log" || fail "Lumo.dll not named: $log"
  grep -q "building the 32-bit setup" <<<"$log" && fail "the setup was built before the payload check: $log"
  [ "$(tail -n 1 <<<"$log")" = "release: failed; $work/dist holds no new setup" ] || fail "no closing line: $log"
  [ "$before" = "$(cd "$work/dist" && sha256sum *)" ] || fail "the failed release changed $work/dist"
  [ "$(ls -A "$work/dist" | tr '\n' ' ')" = "SHA256SUMS TanduSetup.exe " ] || fail "left in dist: $(ls -A "$work/dist")"
  echo "a client folder without Lumo.dll failed at the payload check; the release before it is unchanged"
  ;;
*) fail "unknown mode $mode" ;;
esac
