# Sourced by ./test and ./run: installs the Debian packages the build needs when any is missing,
# and the German locale (decimal comma) that ./test runs the suite under a second time.
kr_packages=(cmake g++ make qt6-base-dev qt6-serialport-dev locales)
kr_missing=()
for p in "${kr_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || kr_missing+=("$p")
done
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
if ((${#kr_missing[@]})); then
  echo "Installing: ${kr_missing[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${kr_missing[@]}" >/dev/null
fi
# The list is read whole first: grep -q stopping early must not fail the pipe under pipefail.
kr_locales="$(locale -a 2>/dev/null || true)"
if ! grep -qix 'de_DE\.utf-\?8' <<<"$kr_locales"; then
  echo "Generating the de_DE.UTF-8 locale"
  if ! grep -qx 'de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | $sudo_cmd tee -a /etc/locale.gen >/dev/null
  fi
  $sudo_cmd locale-gen >/dev/null
fi
unset kr_packages kr_missing kr_locales p sudo_cmd
