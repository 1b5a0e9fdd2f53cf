#!/usr/bin/env bash
# SIGTERM, SIGINT, SIGHUP and SIGQUIT end the real binary with --headless by
# the same signal: a record being written holds the round up to the signal
# and replays, and a terminal is left as it was.  The work is in signals.py.
#
# Usage: headless_signals.sh path/to/quarv
exec python3 "$(dirname "$(realpath "$0")")/signals.py" "$1"
