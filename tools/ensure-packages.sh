# Sourced by ./test and ./run: installs the Debian packages the build needs when any is missing.
kr_packages=(cmake g++ make qt6-base-dev qt6-serialport-dev)
kr_missing=()
for p in "${kr_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || kr_missing+=("$p")
done
if ((${#kr_missing[@]})); then
  echo "Installing: ${kr_missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${kr_missing[@]}" >/dev/null
fi
unset kr_packages kr_missing p sudo_cmd
