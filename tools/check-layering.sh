#!/usr/bin/env bash
# Fails when a source file includes a header of a room above its own, or when the board
# simulator includes program code. The rooms, bottom to top, are listed in ARCHITECTURE.md.
set -euo pipefail
cd "$(dirname "$0")/.."

rooms=(platform comm app engineering eeprom production startup)
rank() {
  local i
  for i in "${!rooms[@]}"; do [ "${rooms[$i]}" = "$1" ] && { echo "$i"; return; }; done
  echo -1
}

status=0
while IFS= read -r file; do
  own=$(echo "$file" | cut -d/ -f2)
  own_rank=$(rank "$own")
  while IFS= read -r line; do
    inc=$(echo "$line" | sed -E 's/.*#include "([^"]+)".*/\1/')
    room=${inc%%/*}
    [ "$room" = "$inc" ] && continue
    r=$(rank "$room")
    [ "$r" -lt 0 ] && continue
    if [ "$r" -gt "$own_rank" ]; then
      echo "layering: $file includes $inc ($room sits above $own)"
      status=1
    fi
  done < <(grep -E '^[[:space:]]*#include "' "$file" || true)
done < <(find src -name '*.cpp' -o -name '*.h' | sort)

# The simulator is an independent check of the wire: it uses none of the program's code.
if grep -rnE '#include "(platform|comm|app|engineering|eeprom|production|startup)/' sim; then
  echo "layering: the simulator includes program code"
  status=1
fi
exit "$status"
