#!/usr/bin/env bash
# Installing registers the record type: a desktop finds GAME1.QRV and
# game1.qrv to be application/x-quarv-record and opens them with the
# viewer's entry, quarv --view %f, which the menus do not list; the game's
# own entry starts the game with no file.
. "$(dirname "$(realpath "$0")")/tools.bash" "$1"

build=$(dirname "$quarv")

cmake --install "$build" --prefix "$work/usr" >install.txt 2>&1 || fail "install failed: $(cat install.txt)"
apps=$work/usr/share/applications
[ -f "$work/usr/share/mime/packages/quarv.xml" ] || fail "no MIME type installed"
[ -f "$apps/quarv-view.desktop" ] || fail "no viewer entry installed"
desktop-file-validate "$apps/quarv.desktop" "$apps/quarv-view.desktop" || fail "a desktop entry is not valid"

entry() { sed -n "s/^$2=//p" "$apps/$1"; }
[ "$(entry quarv-view.desktop Exec)" = "quarv --view %f" ] || fail "the viewer runs '$(entry quarv-view.desktop Exec)'"
[ "$(entry quarv-view.desktop MimeType)" = "application/x-quarv-record;" ] || fail "the viewer does not take records"
[ "$(entry quarv-view.desktop NoDisplay)" = true ] || fail "the viewer is listed in the menus"
[[ "$(entry quarv.desktop Exec)" == *%* ]] && fail "the game's entry wants a file: $(entry quarv.desktop Exec)"
[ -z "$(entry quarv.desktop NoDisplay)" ] || fail "the game is not in the menus"

# The desktop as a file manager sees it, with nothing of this machine's user.
mkdir home config
export XDG_DATA_HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_DIRS=$work/usr/share:/usr/share
export PATH=$work/usr/bin:$PATH
printf '2 100 100 200 300 0 0 0 0 0 ' > GAME1.QRV
cp GAME1.QRV game2.qrv
for f in GAME1.QRV game2.qrv; do
  type=$(gio info -a standard::content-type "$f" | sed -n 's/.*standard::content-type: //p')
  [ "$type" = application/x-quarv-record ] || fail "$f is $type"
done
handlers=$(gio mime application/x-quarv-record)
grep -q 'Default application for .*: quarv-view.desktop' <<<"$handlers" ||
  fail "records do not open in the viewer: $handlers"

# The manual tells of both.
for option in --view --gif --every --frame; do
  grep -qF -- "$(echo "$option" | sed 's/-/\\-/g')" "$work/usr/share/man/man6/quarv.6" || fail "the manual does not tell of $option"
done
echo "desktop: ok"
