# Sourced by InstallTest.sh and Lintian.sh: what the AppStream validator may
# say about a metainfo file while a value only a publisher can give is missing
# (docs/DEVELOPING.md, "Publishing"), and nothing more.

appstream_version="$(appstreamcli --version | sed -n 's/^AppStream version: *//p')"
[ -n "$appstream_version" ] || { echo "FAIL: appstreamcli printed no version" >&2; exit 1; }

# appstream_accepted METAINFO: the --override argument that lets exactly those
# complaints through, as info; nothing when the publisher gave every value.
appstream_accepted() {
    local metainfo="$1" id accepted=()
    id="$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")"
    # The default id is the program's plain name, under no domain.
    [[ "$id" == *.* ]] || accepted+=(cid-desktopapp-is-not-rdns=info)
    # AppStream 1.0 warns of a missing home page. 0.16 has no such complaint,
    # and refuses to validate at all when an override names a tag it lacks.
    if ! grep -q '<url type="homepage">' "$metainfo" && dpkg --compare-versions "$appstream_version" ge 1.0; then
        accepted+=(url-homepage-missing=info)
    fi
    # One list: of several --override options, both versions keep only the last.
    if ((${#accepted[@]})); then
        local IFS=,
        echo "--override=${accepted[*]}"
    fi
}
