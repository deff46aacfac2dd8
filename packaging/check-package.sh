#!/usr/bin/env bash
# Checks the Debian package that `make package` wrote into BUILD_DIR as a user's system would meet it:
# lintian finds no errors, the desktop entry, the AppStream metadata and the man pages are valid, the package holds
# every file it should and depends on every library its programs load, and it installs into a throwaway root
# (against this machine's package database, so dependencies and file conflicts are checked for real), runs from
# there, and removes without leaving anything behind. Nothing outside a temporary folder is changed.
#   packaging/check-package.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: check-package.sh BUILD_DIR}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
package=clusteredit
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir=usr/lib/$multiarch/$package
export LC_ALL=C.UTF-8
# ldconfig and the programs dpkg looks for live in sbin, which a user's PATH may lack.
export PATH="$PATH:/usr/sbin:/sbin"

deb=$(ls -t "$build"/${package}_*.deb 2>/dev/null | head -n 1) || true
[[ -n "$deb" ]] || { echo "check-package: no ${package}_*.deb in $build (run make package)" >&2; exit 1; }
echo "check-package: $deb"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "check-package: FAILED: $*" >&2
    failures=$((failures + 1))
}

version=$(dpkg-deb -f "$deb" Version)
changelog_version=$(sed -n "1s/^$package (\([^)]*\)).*/\1/p" "$source_dir/packaging/changelog")
[[ "$version" == "$changelog_version" ]] ||
    fail "the package is version $version, packaging/changelog's latest entry is $changelog_version"

echo "--- lintian"
lintian --fail-on error --display-level '>=info' "$deb" || fail "lintian reports errors"

root=$work/contents
dpkg-deb -x "$deb" "$root"

echo "--- contents"
expected=(
    usr/bin/clustertool
    usr/bin/clusteredit
    $libdir/libflashbox.so
    $libdir/libpanelres.so
    $libdir/libeifcodec.so
    $libdir/libclustertheme.so
    $libdir/clustertheme-fontprobe
    usr/share/applications/clusteredit.desktop
    usr/share/mime/packages/clusteredit-vbf.xml
    usr/share/icons/hicolor/scalable/apps/clusteredit.svg
    usr/share/man/man1/clustertool.1.gz
    usr/share/man/man1/clusteredit.1.gz
    usr/share/bash-completion/completions/clustertool
    usr/share/doc/$package/copyright
    usr/share/doc/$package/changelog.gz
)
for size in 16 22 24 32 48 64 128 256 512; do
    expected+=(usr/share/icons/hicolor/${size}x${size}/apps/clusteredit.png)
done
for file in "${expected[@]}"; do
    [[ -f "$root/$file" ]] || fail "the package lacks /$file"
done
for size in 16 22 24 32 48 64 128 256 512; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/clusteredit.png
    [[ -f "$icon" ]] || continue
    [[ "$(file -b "$icon")" == "PNG image data, $size x $size, "* ]] || fail "$icon is not a $size x $size PNG"
done
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[[ -f "${metainfo[0]}" ]] || fail "the package has no AppStream metadata in /usr/share/metainfo"

echo "--- desktop-file-validate"
report=$(desktop-file-validate "$root"/usr/share/applications/*.desktop 2>&1) || fail "desktop-file-validate fails"
[[ -z "$report" ]] && echo "no findings" || echo "$report"
grep -qE '(error|warning):' <<<"$report" && fail "desktop-file-validate warns"

echo "--- appstreamcli validate-tree"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli finds errors or warnings"

echo "--- man pages"
for page in "$root"/usr/share/man/man1/*.1.gz; do
    # What lintian runs, with every groff warning on.
    warnings=$(MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [[ -z "$warnings" ]] || fail "man -l warns about $(basename "$page"): $warnings"
    [[ "$(gzip -lv "$page" | awk 'NR == 2 { print $1 }')" == defla ]] || fail "$page is not gzip-compressed"
done

echo "--- dependencies"
# Every library a program or private library loads is either in the package or provided by a package it depends on.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
dependency_names=$(sed -e 's/ *([^)]*)//g' -e 's/ *[,|] */\n/g' <<<"$depends")
libraries=$(ldconfig -p)
owner_of() {  # the package that installed a library file, whichever of its names dpkg knows
    local name found
    for name in "$1" "/usr$1" "$(readlink -f "$1")"; do
        found=$(dpkg -S "$name" 2>/dev/null) || continue
        found=${found%%$'\n'*}
        echo "${found%%:*}"
        return
    done
}
while read -r elf; do
    for library in $(objdump -p "$elf" | awk '$1 == "NEEDED" { print $2 }'); do
        [[ -f "$root/$libdir/$library" ]] && continue
        path=$(awk -v lib="$library" -v arch="/$multiarch/" '$1 == lib && index($NF, arch) && !n++ { print $NF }' \
            <<<"$libraries")
        [[ -n "$path" ]] || { fail "$library (needed by ${elf#$root}) is not on this machine"; continue; }
        owner=$(owner_of "$path")
        grep -qxF "$owner" <<<"$dependency_names" ||
            fail "$library (needed by ${elf#$root}, from package '$owner') is not a dependency"
    done
done < <(find "$root" -type f \( -path '*/bin/*' -o -name '*.so' -o -name clustertheme-fontprobe \))

echo "--- dpkg -i and dpkg -r in a throwaway root"
target=$work/target
admin=$target/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
# The machine's package database, so dependencies and file conflicts are checked against what is installed; no
# trigger interests, so no other package's scripts run.
cp /var/lib/dpkg/status "$admin/status"
touch "$admin/available"
[[ -f /var/lib/dpkg/arch ]] && cp /var/lib/dpkg/arch "$admin/arch"
find /var/lib/dpkg/info -name '*.list' -exec cp -t "$admin/info" {} +
mkdir -p "$target/var/log"
dpkg_in_target=(dpkg --root="$target" --log="$target/var/log/dpkg.log")
[[ $(id -u) -eq 0 ]] || dpkg_in_target=(fakeroot "${dpkg_in_target[@]}")
snapshot() { (cd "$target" && find . \( -path ./var/lib/dpkg -o -path ./var/log \) -prune -o -print | sort); }
snapshot >"$work/before"

if "${dpkg_in_target[@]}" -i "$deb"; then
    for program in clustertool clusteredit; do
        shown=$(env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen "$target/usr/bin/$program" --version 2>/dev/null) || true
        [[ "$shown" == "$program $version" ]] || fail "installed $program --version prints '$shown'"
        loaded=$(ldd "$target/usr/bin/$program" | awk '$1 == "libclustertheme.so" { print $3 }')
        [[ -n "$loaded" && "$(readlink -f "$loaded")" == "$target/$libdir/libclustertheme.so" ]] ||
            fail "installed $program loads libclustertheme.so from '$loaded'"
    done
    tool=$target/usr/bin/clustertool
    "$tool" sample "$work/sample.vbf" --pictures 4 >/dev/null && "$tool" verify "$work/sample.vbf" >/dev/null ||
        fail "the installed clustertool cannot write and verify a sample theme"
    # The font probe runs from the private folder: the sample's fonts get their names.
    "$tool" fonts "$work/sample.vbf" 2>&1 | grep -q "DejaVu" ||
        fail "the installed clustertool cannot examine fonts: $("$tool" fonts "$work/sample.vbf" 2>&1 | head -n 3)"

    "${dpkg_in_target[@]}" -r "$package" || fail "dpkg -r fails"
    status=$(dpkg-query --root="$target" -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [[ -z "$status" || "$status" == not-installed ]] || fail "after dpkg -r the package is '$status'"
    # What remains are folders that other installed packages own as well, as on a real system.
    snapshot >"$work/after"
    while read -r left; do
        path=${left#.}
        if [[ -d "$target$path" ]] && grep -qxF "$path" /var/lib/dpkg/info/*.list 2>/dev/null; then
            continue
        fi
        fail "dpkg -r leaves $path behind"
    done < <(comm -13 "$work/before" "$work/after")
    compgen -G "$admin/info/$package.*" >/dev/null && fail "dpkg -r leaves $package's files in the package database"
else
    fail "dpkg -i fails"
fi

if ((failures > 0)); then
    echo "check-package: $failures check(s) failed" >&2
    exit 1
fi
echo "check-package: all checks passed"
