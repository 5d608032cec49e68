#!/usr/bin/env bash
# Installs what the start-up benchmark needs and nothing else needs: the X server, the headers of
# the map timer and of the minimal toolkit program, and the peer programs it is compared with.
# Kept apart from tools/deps on purpose: the peers have no place on a developer's or CI's machine.
set -euo pipefail
wanted=(xvfb xauth libxcb1-dev qt6-base-dev cmake ninja-build build-essential
        keurocalc galculator qalculate-gtk)
missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
echo "startup bench: installing ${missing[*]}" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
