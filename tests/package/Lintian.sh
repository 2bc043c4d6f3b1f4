#!/usr/bin/env bash
# lintian on a Debian package, with this machine's lintian and appstreamcli:
# any error or warning fails, but for the complaints about values only a
# publisher can give (docs/DEVELOPING.md, "Publishing"), each accepted only
# while its value is missing from the package. PackageTest.sh runs it; the
# other release's lintian runs it in that release's root:
#
#   Lintian.sh DEB
#   bash scripts/debian-root.sh run 13 -- bash tests/package/Lintian.sh DEB
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
deb="$(realpath "$1")"
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$deb" ] || fail "no package $deb"
# shellcheck source=tests/package/AppStream.sh
source "$here/AppStream.sh"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"

accepted=()
# No QW_PACKAGE_MAINTAINER: the fields name the authors without an address.
if [[ "$(dpkg-deb -f "$deb" Maintainer)" != *"<"*">"* ]]; then
    accepted+=(malformed-contact syntax-error-in-debian-changelog)
fi
# Lintian 2.122 (Debian 13) runs appstreamcli validate-tree with no override
# and turns whatever it says into this one tag; 2.116 has no such check, and
# stops at a suppressed tag it does not know. Accepted only when the same
# tree passes the validator with just the publisher's missing values let
# through, so that any other complaint still fails here.
if lintian-explain-tags appstream-metadata-validation-failed >/dev/null 2>&1; then
    metainfo=("$tree"/usr/share/metainfo/*.metainfo.xml)
    override="$(appstream_accepted "${metainfo[0]}")"
    if [ -n "$override" ]; then
        said="$(appstreamcli validate-tree --no-net "$override" "$tree" 2>&1)" ||
            fail "appstreamcli $appstream_version validate-tree $override: $said"
        accepted+=(appstream-metadata-validation-failed)
    fi
fi

args=(--fail-on "error,warning")
if ((${#accepted[@]})); then
    args+=(--suppress-tags "$(IFS=,; echo "${accepted[*]}")")
fi
version="$(lintian --version 2>/dev/null)"
echo "$version, accepted: ${accepted[*]:-nothing}"
status=0
output="$(lintian "${args[@]}" "$deb" 2>&1)" || status=$?
grep -v '^running with root privileges' <<<"$output" || true
[ "$status" -eq 0 ] || fail "$version reports errors or warnings (exit $status)"
echo "lintian OK"
