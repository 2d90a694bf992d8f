#!/usr/bin/env bash
# Creates, where missing, the two Unix users that the tests of data shared by
# several users run as: "pvprova1" and "pvprova2", each with a group of its
# own and both in the group "pvprova", with no home and no login. Only root
# can; elsewhere it says so, and those tests are skipped.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
    echo "utenti_di_prova: non eseguito come root, gli utenti di prova non sono stati creati" >&2
    exit 0
fi
getent group pvprova >/dev/null || groupadd pvprova
for utente in pvprova1 pvprova2; do
    id -u "$utente" >/dev/null 2>&1 ||
        useradd --user-group --groups pvprova --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$utente"
done
