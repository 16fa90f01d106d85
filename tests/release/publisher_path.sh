#!/usr/bin/env bash
# Walks the publisher's path from a release folder, as its guide gives it, with no compiler: install
# what the guide says, sign the release folder once, start two menus, change them, preview one, brand
# a disc folder for each title from the signed release, check a title and make its image. Fails on
# the first step that does not do what the guide says.
#   tests/release/publisher_path.sh RELEASE-FOLDER SAMPLE-DISC-FOLDER
set -euo pipefail
release=$(cd "$1" && pwd)
sample=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "publisher path: $*" >&2; exit 1; }

# The guide's apt-get line installs every library the kit links: each belongs to one of its
# packages or to what they depend on, on this Debian as on a fresh one.
packages=$(sed -n 's/.*apt-get install \(.*\)$/\1/p' "$release/GUIDE.txt" | head -n 1 | sed 's/\.$//')
[ -n "$packages" ] || fail "the guide has no apt-get install line"
# shellcheck disable=SC2086 # the guide's packages, one word each
apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
  --no-enhances $packages 2>/dev/null | grep -v '^ ' | sort -u >installed.txt
for library in $(ldd "$release/discmenu-kit" | awk '$3 ~ /^\// {print $3}'); do
  owner=$(dpkg -S "$(readlink -f "$library")" 2>/dev/null || dpkg -S "$library" 2>/dev/null) ||
    fail "no package holds $library, which the kit links"
  owner=${owner%%:*}
  grep -qx "$owner" installed.txt || fail "the guide's apt-get line ($packages) does not bring $owner ($library)"
done

# The publisher's own copy of the release folder, which sign changes.
cp -a "$release" release
kit=$work/release/discmenu-kit

# Signed once: every title branded from the folder carries the same signed programs.
openssl req -x509 -newkey rsa:2048 -sha256 -days 365 -nodes -subj "/CN=Example Press" \
  -addext extendedKeyUsage=codeSigning -keyout key.pem -out cert.pem >/dev/null 2>&1
printf 'unused\n' >key-password.txt
chmod 600 key-password.txt
"$kit" sign release --cert cert.pem --key key.pem --password-file key-password.txt >sign.txt ||
  { cat sign.txt; fail "sign refused the release folder"; }
for program in discmenu.exe windows-32/discmenu.exe; do
  grep -q "^signed $program: Authenticode, SHA-256" sign.txt || { cat sign.txt; fail "sign did not sign $program"; }
  osslsigncode verify -in "release/$program" -CAfile cert.pem >/dev/null 2>&1 || fail "the signed $program does not verify"
done

for title in first second; do
  "$kit" menu "menu-$title" >/dev/null
  [ -f "menu-$title/menu.txt" ] && [ -f "menu-$title/background.jpg" ] || fail "menu made no menu folder"
  sed -i "s#^home page = .*#home page = https://press.example.org/$title/#; s#^caption = .*#caption = Example Press $title#" \
    "menu-$title/menu.txt"
  # The sample disc's content without its programs: the kit puts those in.
  cp -a "$sample" "disc-$title"
  rm -f "disc-$title"/{discmenu,discmenu.exe,discmenu.menu,autorun,autorun.inf}
done
# The lit picture of the first button as its normal one too: a menu visibly the publisher's.
lit=$(ls menu-first/button02.*)
normal=$(ls menu-first/button01.*)
rm "$normal"
cp "$lit" "menu-first/button01.${lit##*.}"
# Its double kept, a desktop at 150 % would show the program's own: preview says so, naming both.
"$kit" preview menu-first -o preview 2>preview.txt >/dev/null
grep -q "button01_2x.* does not show the same picture as button01" preview.txt ||
  { cat preview.txt; fail "preview did not warn of the double left behind"; }
lit2x=$(ls menu-first/button02_2x.*)
rm menu-first/button01_2x.*
cp "$lit2x" "menu-first/button01_2x.${lit2x##*.}"

"$kit" preview menu-first -o preview >/dev/null 2>preview.txt
[ ! -s preview.txt ] || { cat preview.txt; fail "preview warned of a menu whose doubles are its pictures'"; }
for picture in plain button1 button2 button3 button4 button5; do
  [ -s "preview/$picture.png" ] && [ -s "preview/${picture}_2x.png" ] || fail "preview drew no $picture.png"
done

for title in first second; do
  "$kit" brand "menu-$title" "disc-$title" >/dev/null
  for file in discmenu discmenu.exe discmenu.menu; do [ -f "disc-$title/$file" ] || fail "brand put no $file"; done
  [ -x "disc-$title/discmenu" ] || fail "brand left discmenu not runnable"
done
cmp -s disc-first/discmenu.exe disc-second/discmenu.exe && cmp -s disc-first/discmenu.exe release/discmenu.exe ||
  fail "the two titles do not carry the release's signed program byte for byte"
cmp -s disc-first/discmenu.menu disc-second/discmenu.menu && fail "the two titles carry the same menu"

"$kit" check disc-first >check.txt || { cat check.txt; fail "check found an error"; }
grep -q "^ok *menu: discmenu.menu" check.txt || { cat check.txt; fail "check did not read the menu"; }
grep -q "^ok *Windows signature: discmenu.exe is signed by CN = Example Press" check.txt ||
  { cat check.txt; fail "check did not find the release's signature"; }

"$kit" image disc-first -o disc.iso --label EXAMPLE >/dev/null
xorriso -indev disc.iso -osirrox on -extract /autorun.inf autorun.inf >/dev/null 2>&1
grep -q "icon=discmenu.ico" autorun.inf || fail "the image's autorun.inf does not name the menu's icon"
echo "publisher path: the guide's packages, sign once, menu, preview, brand two titles, check and image all done from $release"
