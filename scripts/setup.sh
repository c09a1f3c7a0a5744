# Shared set-up of scripts/run and scripts/test: installs the Debian packages
# the build needs when they are missing. Sourced, not run.

kx_packages="cmake ninja-build g++ clang lld python3 libgtest-dev libbenchmark-dev zlib1g-dev libogg-dev libvorbis-dev libfaudio-dev ccache libsdl2-dev libegl1 libgl1-mesa-dri libegl-mesa0 libepoxy-dev libpng-dev pkg-config xvfb xauth glslang-tools unifont libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libbullet-dev"

kx_install_missing() {
  local missing=""
  for pkg in $kx_packages; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" \
      || missing="$missing $pkg"
  done
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages:$missing" >&2
    echo "Install them as root: apt-get install$missing" >&2
    return 1
  fi
  echo "Installing:$missing"
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
}

kx_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
kx_jobs=$(nproc 2>/dev/null || echo 2)
# Test processes draw on the software renderer and take up to about 2 GiB
# each: run no more at once than the memory holds.
kx_memory_kib=$(awk '/^MemTotal:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
kx_test_jobs=$(( kx_memory_kib / (2 * 1024 * 1024) ))
if [ "$kx_test_jobs" -lt 1 ] || [ "$kx_test_jobs" -gt "$kx_jobs" ]; then kx_test_jobs=$kx_jobs; fi
