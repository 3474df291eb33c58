#!/bin/sh
# Installs the Debian packages the build needs. Idempotent: when every
# package is present it only asks dpkg and returns. With --fuzz it installs
# the fuzz build's compiler and libFuzzer instead (make fuzz); with --xvfb
# the virtual X server, to look at the window where no desktop is.
set -eu

PACKAGES="cmake ninja-build ccache g++ make pkg-config \
libgtest-dev libgmock-dev libbenchmark-dev \
libbullet-dev nlohmann-json3-dev libssl-dev libcpp-httplib-dev libfmt-dev libstb-dev \
libfreetype-dev fonts-dejavu-core fonts-wqy-microhei \
libsdl2-dev tzdata"
if [ "${1:-}" = "--fuzz" ]; then
    PACKAGES="clang-14 libclang-rt-14-dev"
elif [ "${1:-}" = "--xvfb" ]; then
    PACKAGES="xvfb xauth"
fi

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

echo "installing the packages the build needs:$missing"
if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "install-deps: need root or sudo to install:$missing" >&2
    exit 1
fi

# apt's own output (a thousand lines of unpacking) goes to a log that is
# shown only when a step fails.
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
trap 'rm -f "$log"' EXIT
quietly() {
    if ! "$@" > "$log" 2>&1; then
        cat "$log" >&2
        echo "install-deps: failed: $*" >&2
        exit 1
    fi
}
quietly $SUDO apt-get update
# shellcheck disable=SC2086
quietly $SUDO apt-get install -y --no-install-recommends $missing
echo "installed:$missing"
