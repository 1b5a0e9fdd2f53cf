# Shared by the tests of the real binary that work on files (tests/e2e/*.sh
# that source it): the binary, this folder, a temporary directory to work
# in (removed at the end), and two helpers.
#
#   . "$(dirname "$(realpath "$0")")/tools.bash" QUARV-BINARY
#   $quarv       the binary
#   $here        the folder of the tests (tests/e2e)
#   $work        the temporary directory, the current one
#   fail TEXT    the test fails, saying why
#   run CMD...   CMD with its output in out.txt and err.txt, its exit in $status
set -euo pipefail
quarv=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

run() {
  set +e
  "$@" >out.txt 2>err.txt
  status=$?
  set -e
}
