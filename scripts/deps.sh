#!/usr/bin/env bash
# Installs every Debian package the build, tests, benchmarks and fuzzing need.
# Does nothing when all are present; refreshes the package lists first otherwise,
# since a fresh machine has none.
set -euo pipefail

packages=(
    build-essential g++ pkg-config cmake ninja-build ccache make git clang-format
    libgtest-dev libgmock-dev libbenchmark-dev
    nlohmann-json3-dev libyaml-cpp-dev libicu-dev libpsl-dev liburiparser-dev libssl-dev
    clang-16 libclang-rt-16-dev
    libgtk-4-dev libwebkitgtk-6.0-dev libcairo2-dev libpango1.0-dev
    libgtk-4-common
    libpng-dev libgif-dev libexif-dev libpoppler-glib-dev librsvg2-common
    webp-pixbuf-loader heif-gdk-pixbuf
    libenchant-2-dev hunspell-en-us hunspell-fr
    xvfb xauth libxtst-dev libxdamage-dev xdotool xclip dbus-daemon acl attr
    gnome-text-editor
    python3 python3-yaml nodejs
    python3-gi gir1.2-atspi-2.0 at-spi2-core
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
