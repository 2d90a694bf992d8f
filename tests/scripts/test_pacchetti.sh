#!/usr/bin/env bash
# The first command of the README (scripts/run.sh) installs only what building
# and running the program need: a dry run of its install step, as on a fresh
# machine (an empty package database), lists no package that only the tests,
# the window tests or the benchmarks use, and neither does apt's resolution of
# that list pull one in; the test command's dry run lists those and the
# program's. Usage: test_pacchetti.sh <checkout>; exit 77 (skipped) where apt
# has no package lists to resolve against, once the rest has passed.
set -euo pipefail
radice="$1"
vuoto="$(mktemp -d)"
trap 'rm -rf "$vuoto"' EXIT
: > "$vuoto/status"

# What the tests and benchmarks call or link and the program never does.
SOLO_PROVE=(googletest libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev sqlite3 unzip zip poppler-utils
            qpdf python3-xlrd python3-aiosmtpd libxml2-utils unrtf libreoffice-core libreoffice-writer-nogui
            libreoffice-calc-nogui fuse3 libfuse3-dev openbox xfwm4 icewm fluxbox xdotool wmctrl x11-utils)

errori=0
fallisci() { echo "FALLITO: $*" >&2; errori=1; }
# Whether the list after the first argument holds it. (A pipe into "grep -q"
# would fail at random under pipefail: grep leaves at the first match and the
# writer of a long list may then be killed by SIGPIPE.)
contiene() { local cercato="$1" p; shift; for p; do [ "$p" = "$cercato" ] && return 0; done; return 1; }

mapfile -t programma < <(PV_SIMULA=1 PV_DPKG_ADMINDIR="$vuoto" bash "$radice/scripts/run.sh")
mapfile -t prove < <(PV_SIMULA=1 PV_DPKG_ADMINDIR="$vuoto" bash "$radice/scripts/test.sh")
echo "scripts/run.sh installerebbe: ${programma[*]}"

for p in qt6-base-dev cmake libzip-dev xvfb; do
  contiene "$p" "${programma[@]}" || fallisci "run.sh non installa $p, che il programma usa"
done
for p in "${SOLO_PROVE[@]}"; do
  contiene "$p" "${programma[@]}" && fallisci "run.sh installa $p, che usano solo le prove"
done
for p in "${programma[@]}" googletest libgtest-dev fuse3 libfuse3-dev openbox xdotool qpdf python3-xlrd; do
  contiene "$p" "${prove[@]}" || fallisci "test.sh non installa $p"
done

# What apt would bring with the program's list on a fresh machine.
# Its caches are not written: other runs of apt may read them meanwhile.
if ! risolti="$(apt-get -s -o Dir::State::status="$vuoto/status" -o Dir::Cache::pkgcache= \
                -o Dir::Cache::srcpkgcache= install --no-install-recommends "${programma[@]}" 2>&1)"; then
  echo "$risolti" >&2
  [ "$errori" -eq 0 ] && { echo "apt non può risolvere i pacchetti qui: controllo delle dipendenze saltato"; exit 77; }
  exit 1
fi
mapfile -t portati < <(awk '$1 == "Inst" { print $2 }' <<<"$risolti")
echo "con le dipendenze: ${#portati[@]} pacchetti"
[ "${#portati[@]}" -gt "${#programma[@]}" ] || fallisci "apt non ha risolto le dipendenze: ${#portati[@]} pacchetti"
for p in "${SOLO_PROVE[@]}"; do
  contiene "$p" "${portati[@]}" && fallisci "le dipendenze del programma portano $p"
done
exit "$errori"
