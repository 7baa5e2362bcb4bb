#!/usr/bin/env bash
# What the Makefile's package lists cost a fresh Debian 12 machine: the
# packages apt would install for RUN_PACKAGES (make run) and PACKAGES
# (make test), with their download and installed sizes. Nothing is
# installed or downloaded: apt-get plans the install in simulation.
#
#   tools/measure/package_download.sh [ROOT]
#
# With ROOT, the plan is made inside that directory, a fresh Debian 12 system
# made by debootstrap (as root, package debootstrap):
#   debootstrap bookworm ROOT http://deb.debian.org/debian
# then with bookworm-updates and bookworm-security in ROOT/etc/apt/sources.list,
# `chroot ROOT apt-get update` and `chroot ROOT apt-get upgrade`.
# Without ROOT, against a stand-in for a fresh system's package state, made
# from this machine's own: the packages of priority required and important
# (what every Debian installation has) and what they depend on. Sizes come
# from the package lists (apt-get update first).
set -euo pipefail
cd "$(dirname "$0")/../.."

list_of() {
  make --no-print-directory -pn -f Makefile 2>/dev/null | sed -n "s/^$1 := //p" | head -1
}

report() {  # LIST COUNT, package records on standard input
  awk -v list="$1" -v count="$2" '
    /^Size:/ { download += $2 }
    /^Installed-Size:/ { installed += $2 }
    END { printf "%s: %d packages, %.0f MiB to download, %.0f MiB installed\n",
                 list, count, download / 1048576, installed / 1024 }'
}

if [ $# -ge 1 ]; then
  root=$1
  # shellcheck disable=SC2016  # the format is dpkg-query's, not the shell's
  echo "a fresh system: $(chroot "$root" dpkg-query -W -f='${db:Status-Abbrev}\n' |
    grep -c '^ii') packages (debootstrap in $root)"
  for list in RUN_PACKAGES PACKAGES; do
    # shellcheck disable=SC2046
    plan=$(chroot "$root" apt-get install -s --no-install-recommends $(list_of $list) \
      2>/dev/null | sed -n 's/^Inst \([^ ]*\) .*/\1/p')
    # shellcheck disable=SC2086
    chroot "$root" apt-cache show --no-all-versions $plan | report "$list" "$(wc -w <<<"$plan")"
  done
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/status" <<'PY'
import re, sys
paragraphs = open('/var/lib/dpkg/status').read().strip().split('\n\n')
packages = {re.search(r'^Package: (\S+)', p, re.M).group(1): p for p in paragraphs}

def field(paragraph, name):
    m = re.search(r'^' + name + r': (.*(?:\n .*)*)', paragraph, re.M)
    return m.group(1).replace('\n', ' ') if m else ''

provides = {}
for name, p in packages.items():
    for item in field(p, 'Provides').split(','):
        item = item.strip().split(' ')[0]
        if item:
            provides.setdefault(item, []).append(name)

base = set()
for name, p in packages.items():
    priority = re.search(r'^Priority: (\S+)', p, re.M)
    if re.search(r'^Essential: yes', p, re.M) or (
            priority and priority.group(1) in ('required', 'important')):
        base.add(name)
todo = list(base)
while todo:
    p = packages[todo.pop()]
    for relation in ('Depends', 'Pre-Depends'):
        for group in field(p, relation).split(','):
            for choice in group.split('|'):
                choice = choice.strip().split(' ')[0].split(':')[0]
                found = [choice] if choice in packages else provides.get(choice, [])
                if found:
                    if found[0] not in base:
                        base.add(found[0])
                        todo.append(found[0])
                    break
open(sys.argv[1], 'w').write('\n\n'.join(packages[n] for n in sorted(base)) + '\n')
print(f'a fresh system: {len(base)} packages (priority required and important, and their '
      'dependencies)')
PY

for list in RUN_PACKAGES PACKAGES; do
  # shellcheck disable=SC2046
  plan=$(apt-get install -s --no-install-recommends -o Dir::State::status="$work/status" \
    $(list_of $list) 2>/dev/null | sed -n 's/^Inst \([^ ]*\) .*/\1/p')
  # shellcheck disable=SC2086
  apt-cache show --no-all-versions $plan | report "$list" "$(wc -w <<<"$plan")"
done
