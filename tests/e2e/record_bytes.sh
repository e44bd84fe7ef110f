# Reading and patching PLAYER.DAT bytes from the shell; sourced by run_e2e.sh.
# Records are 236 bytes; numbers are little-endian two's complement, read
# byte by byte so the host's byte order does not matter.

RECORD_SIZE=236
# Field name -> "offset size" inside a record.
declare -A FIELD=(
  [Nickname]="0 21" [RealName]="21 51" [HitPoints]="72 2" [HitMax]="78 2"
  [WeaponNum]="80 2" [SeenMaster]="103 2" [ForestFights]="105 2"
  [PlayerFights]="107 2" [GoldInHand]="109 4" [GoldInBank]="113 4"
  [Strength]="119 2" [Charm]="121 2" [SeenDragon]="123 2"
  [SeenVioletOrBard]="125 2" [Level]="127 2" [IsPlayerDead]="154 1"
  [AsleepAtInn]="155 1" [Gems]="156 2" [Experience]="158 4"
  [HeardBardSing]="163 1" [OnNow]="170 1" [HasHorse]="180 2"
  [WarriorSkills]="214 1" [MysticSkills]="215 1" [ThiefSkills]="216 1"
  [WarriorUses]="217 1" [MysticUses]="218 1" [ThiefUses]="219 1"
  [MarriedTo]="221 2" [FlirtedPlayer]="232 1"
)

# hex_bytes FILE OFFSET COUNT: "01 58" style.
hex_bytes() { od -An -v -tx1 -j "$2" -N "$3" "$1" | xargs; }

# field_value FILE RECORD NAME: the signed number stored in the field.
field_value() {
  local offset size
  read -r offset size <<<"${FIELD[$3]}"
  local -a bytes
  read -ra bytes <<<"$(od -An -v -tu1 -j $(($2 * RECORD_SIZE + offset)) -N "$size" "$1")"
  local value=0 i bits=$((size * 8))
  for ((i = size - 1; i >= 0; i--)); do value=$(((value << 8) | bytes[i])); done
  ((value >= 1 << (bits - 1))) && value=$((value - (1 << bits)))
  echo "$value"
}

# set_field FILE RECORD NAME VALUE: writes the number in place.
set_field() {
  local offset size
  read -r offset size <<<"${FIELD[$3]}"
  local value=$(($4)) escaped="" i
  for ((i = 0; i < size; i++)); do
    escaped+=$(printf '\\x%02x' $(((value >> (8 * i)) & 255)))
  done
  printf %b "$escaped" | dd of="$1" bs=1 seek=$(($2 * RECORD_SIZE + offset)) conv=notrunc status=none
}

# expect_fields FILE RECORD NAME=VALUE...
expect_fields() {
  local file=$1 record=$2 pair actual
  shift 2
  for pair in "$@"; do
    actual=$(field_value "$file" "$record" "${pair%%=*}")
    [ "$actual" = "${pair#*=}" ] ||
      fail "record $record: ${pair%%=*} is $actual on disk, expected ${pair#*=}"
  done
}

# expect_bytes FILE RECORD NAME HEX: the field's first bytes, e.g. "01 58".
expect_bytes() {
  local offset size actual count
  read -r offset size <<<"${FIELD[$3]}"
  count=$(wc -w <<<"$4")
  actual=$(hex_bytes "$1" $(($2 * RECORD_SIZE + offset)) "$count")
  [ "$actual" = "$4" ] || fail "record $2: $3 starts with bytes $actual on disk, expected $4"
}

# expect_changes_within BEFORE AFTER RECORD [NAME...]: the file keeps its
# length and every byte outside that record, or, when fields are named,
# every byte outside those fields of the record.
expect_changes_within() {
  local before=$1 after=$2 record=$3 name offset size allowed=() byte rest
  shift 3
  if [ $# -eq 0 ]; then
    allowed=("$((record * RECORD_SIZE)) $RECORD_SIZE")
  else
    for name in "$@"; do
      read -r offset size <<<"${FIELD[$name]}"
      allowed+=("$((record * RECORD_SIZE + offset)) $size")
    done
  fi
  [ "$(stat -c %s "$before")" = "$(stat -c %s "$after")" ] || fail "$after changed its length"
  while read -r byte rest; do
    byte=$((byte - 1)) # cmp counts from 1
    local range inside=0
    for range in "${allowed[@]}"; do
      read -r offset size <<<"$range"
      ((byte >= offset && byte < offset + size)) && inside=1
    done
    ((inside)) || fail "$after: byte $byte changed, outside record $record${*:+ fields $*}"
  done < <(cmp -l "$before" "$after")
}
