#!/usr/bin/env bash
# Installs the Debian packages the runtime builds and tests against (run as root). With the
# argument "fuzz" also clang and its libFuzzer runtime, for scripts/fuzz.sh.
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config ccache git lld
      libgtest-dev libgmock-dev libbenchmark-dev clang-format
      zlib1g-dev libpng-dev libvorbis-dev libogg-dev libsdl2-dev libfreetype-dev
      libfontconfig-dev libcurl4-openssl-dev libimgui-dev libffi-dev libegl-dev libgl-dev
      libegl-mesa0 libgl1-mesa-dri fonts-ipafont-gothic fonts-wqy-zenhei fonts-urw-base35
      fonts-dejavu-core xfonts-base xvfb xauth libx11-dev libxtst-dev ca-certificates liblua5.4-dev
      openbox fluxbox icewm)
if [ "${1:-}" = fuzz ]; then
  pkgs+=(clang libclang-rt-14-dev)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
