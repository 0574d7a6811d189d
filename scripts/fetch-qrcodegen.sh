#!/bin/sh
# Fetches the QR Code generator library's original source tarball from Debian's source
# package qr-code-generator into DIR, checks it against its pinned checksum and extracts
# its C part (c/qrcodegen.c and .h) to DIR/qrcodegen/. For the builds that cannot use
# Debian's libqrcodegen-dev (Windows, the page). Apt runs on a configuration of the
# build tree's own: the system's sources and state are neither read nor written.
#   fetch-qrcodegen.sh DIR
set -eu

DIR=$1
VERSION=1.8.0
TARBALL=qr-code-generator_$VERSION.orig.tar.gz
SHA256=2ec0a4d33d6f521c942eeaf473d42d5fe139abcfa57d2beffe10c5cf7d34ae60
ARCHIVE=${PELMORA_DEBIAN_ARCHIVE:-http://deb.debian.org/debian}

mkdir -p "$DIR"
cd "$DIR"
verified() { [ -f "$TARBALL" ] && echo "$SHA256  $TARBALL" | sha256sum -c --status; }

if ! verified; then
    rm -f "$TARBALL"
    apt=$PWD/apt
    mkdir -p "$apt/state/lists/partial" "$apt/cache/archives/partial"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $ARCHIVE bookworm main" \
        >"$apt/sources.list"
    set -- -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null \
        -o Dir::State="$apt/state" -o Dir::Cache="$apt/cache" -o Debug::NoLocking=1 \
        -o APT::Sandbox::User="$(id -un)"
    apt-get "$@" -qq update
    # The .debian.tar.xz may be missing from the archive (404); the original tarball is all
    # that is needed, so apt's failure is judged by the checksum below.
    apt-get "$@" -qq source --download-only "qr-code-generator=$VERSION-1.1" >/dev/null 2>&1 || true
    rm -rf "$apt"
fi
verified || {
    echo "fetch-qrcodegen.sh: $TARBALL missing or not $SHA256" >&2
    exit 1
}

rm -rf qrcodegen
mkdir qrcodegen
tar -xzf "$TARBALL" -C qrcodegen --strip-components=2 --wildcards '*/c/qrcodegen.c' '*/c/qrcodegen.h'
