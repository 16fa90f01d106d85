#!/usr/bin/env bash
# Walks the publisher's path from a release folder, as its guide gives it, with no compiler: start a
# menu, change it, preview it, brand a disc folder, sign the Windows program, check the folder and
# make its image. Fails on the first step that does not do what the guide says.
#   tests/release/publisher_path.sh RELEASE-FOLDER SAMPLE-DISC-FOLDER
set -euo pipefail
release=$(cd "$1" && pwd)
sample=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
kit=$release/discmenu-kit
fail() { echo "publisher path: $*" >&2; exit 1; }

# The sample disc's content without its programs: the kit puts those in.
cp -a "$sample" disc
rm -f disc/discmenu disc/discmenu.exe disc/discmenu.menu disc/autorun disc/autorun.inf

"$kit" menu menu >/dev/null
[ -f menu/menu.txt ] && [ -f menu/background.jpg ] || fail "menu made no menu folder"
sed -i 's#^home page = .*#home page = https://press.example.org/#; s#^caption = .*#caption = Example Press#' menu/menu.txt
# The lit picture of the first button as its normal one too: a menu visibly the publisher's.
lit=$(ls menu/button02.*)
normal=$(ls menu/button01.*)
rm "$normal"
cp "$lit" "menu/button01.${lit##*.}"
# Its double kept, a desktop at 150 % would show the program's own: preview says so, naming both.
"$kit" preview menu -o preview 2>preview.txt >/dev/null
grep -q "button01_2x.* does not show the same picture as button01" preview.txt ||
  { cat preview.txt; fail "preview did not warn of the double left behind"; }
lit2x=$(ls menu/button02_2x.*)
rm menu/button01_2x.*
cp "$lit2x" "menu/button01_2x.${lit2x##*.}"

"$kit" preview menu -o preview >/dev/null 2>preview.txt
[ ! -s preview.txt ] || { cat preview.txt; fail "preview warned of a menu whose doubles are its pictures'"; }
for picture in plain button1 button2 button3 button4 button5; do
  [ -s "preview/$picture.png" ] || fail "preview drew no $picture.png"
done

"$kit" brand menu disc --programs "$release" >/dev/null
for file in discmenu discmenu.exe discmenu.menu; do [ -f "disc/$file" ] || fail "brand put no $file"; done
[ -x disc/discmenu ] || fail "brand left discmenu not runnable"

openssl req -x509 -newkey rsa:2048 -sha256 -days 365 -nodes -subj "/CN=Example Press" \
  -keyout key.pem -out cert.pem >/dev/null 2>&1
"$kit" sign disc --cert cert.pem --key key.pem >/dev/null
osslsigncode verify -in disc/discmenu.exe -CAfile cert.pem >/dev/null 2>&1 || fail "the signed program does not verify"

"$kit" check disc >check.txt || { cat check.txt; fail "check found an error"; }
grep -q "^ok *menu: discmenu.menu" check.txt || { cat check.txt; fail "check did not read the menu"; }

"$kit" image disc -o disc.iso --label EXAMPLE >/dev/null
xorriso -indev disc.iso -osirrox on -extract /autorun.inf autorun.inf >/dev/null 2>&1
grep -q "icon=discmenu.ico" autorun.inf || fail "the image's autorun.inf does not name the menu's icon"
echo "publisher path: menu, preview, brand, sign, check and image all done from $release"
