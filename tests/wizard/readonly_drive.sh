#!/usr/bin/env bash
# readonly_drive.sh mount|unmount FOLDER PREFIX: a read-only file system of 100 MiB at FOLDER,
# mapped as the drive R: of the Wine prefix PREFIX. Where this machine does not let the test run
# mount one, nothing is mapped and the tests that need the drive skip themselves.
folder=$2 prefix=$3
case "$1" in
  mount)
    mkdir -p "$folder" "$prefix/dosdevices"
    if mountpoint -q "$folder" || mount -t tmpfs -o size=100m,ro tmpfs "$folder" 2>/dev/null; then
      ln -sfn "$folder" "$prefix/dosdevices/r:"
    fi ;;
  unmount)
    rm -f "$prefix/dosdevices/r:"
    umount "$folder" 2>/dev/null ;;
esac
exit 0
