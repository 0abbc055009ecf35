#!/usr/bin/env bash
# The suite's last test, run alone after every other: no process that a test
# started (they all carry the run's marker in their environment) is still
# alive. A child that is ending gets a few seconds to go.
set -u
marker="ZIRV_TEST_RUN=${1:?usage: no_leftover_processes.sh BUILD_DIR}"

leftovers() {
    local file pid
    # Only processes of this user can be read; another user's are not ours.
    for file in $(grep -lzxF -- "$marker" /proc/[0-9]*/environ 2>/dev/null); do
        pid=${file#/proc/}
        pid=${pid%/environ}
        printf '%s %s\n' "$pid" "$(tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null)"
    done
}

deadline=$((SECONDS + 5))
while :; do
    found=$(leftovers)
    [ -z "$found" ] && { echo "no process of the run is left"; exit 0; }
    [ "$SECONDS" -ge "$deadline" ] && break
    sleep 0.2
done
echo "processes started by the tests are still running:"
echo "$found"
exit 1
