#!/usr/bin/env bash
# solmir-cli's options, command by command, as one table: unknown options, missing or
# malformed values, values out of range, options that contradict each other, and outputs onto
# inputs. A usage error exits with 2, says why in French on standard error (with the way to the
# command's help), writes nothing on standard output and touches no file; a contradiction that
# the command resolves says what it chose.
set -u
cli=$(realpath "$1")
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
fail() { echo "ÉCHEC : $*" >&2; exit 1; }
cd "$work" || fail "dossier de travail"

# Note 60 from tick 0 to 60, then again from 62 to 122 (120 ticks per quarter note).
printf 'MThd\0\0\0\6\0\0\0\1\0\170MTrk\0\0\0\24\0\220<d<\200<\0\2\220<d<\200<\0\0\377/\0' >a.mid
ln a.mid lien.mid
mkdir sous
"$cli" program a.mid --slot A --port virtual --card carte.bin >/dev/null 2>&1 || fail "carte"
cp carte.bin lecture-seule.bin
chmod a-w lecture-seule.bin
printf '60\n0.25\n100\n10\n' >solmir.ini
printf '0\n0.25\n100\n10\n' >lent.ini
printf '60\n0.25\n100\n10\n## 31\n' >gamme.ini
for i in $(seq 1 31); do echo $((40 + i)) >>gamme.ini; done
printf '60\n0.25\n100\n10\n## 20\n' >petite.ini
for i in $(seq 1 20); do echo $((50 + i)) >>petite.ini; done
# solmir.ini as a hostile tester wrote it: a byte order mark, notes out of 0-127, a scale
# longer than the 45 outputs, shorter than it says, or followed by lines that are not read.
printf '\357\273\27760\n0.25\n100\n10\n' >bom.ini
printf '60\n0.25\n100\n10\n## 3\n60\n300\n62\n' >note300.ini
printf '60\n0.25\n100\n10\n## 2\n60\n-1\n' >negative.ini
printf '60\n0.25\n100\n10\n## 46\n' >n46.ini
for i in $(seq 1 46); do echo $((39 + i)) >>n46.ini; done
printf '60\n0.25\n100\n10\n## 29\n50\n51\n' >courte.ini
printf '60\n0.25\n100\n10\n## 2\n60\n61\n62\n' >longue.ini
before=$(cat a.mid carte.bin lecture-seule.bin | md5sum)

# status | what standard error says | the command line (read by the shell)
cases=$(cat <<'EOF'
2 | Option inconnue de listing : --channels | listing a.mid --channels 1
2 | Option inconnue de listing : --speed | listing a.mid --speed=60
2 | FICHIER.mid manquant | listing
2 | Argument en trop : a.mid | listing a.mid a.mid
2 | Option inconnue de notes : --sped (vouliez-vous dire --speed ?) | notes a.mid --sped 60
2 | Option inconnue de notes : --bogus | notes a.mid --bogus 1
2 | Option inconnue de notes : --delay | notes a.mid --delay 5
2 | Option --speed : valeur manquante | notes a.mid --speed
2 | Option --speed : donnée plus d'une fois | notes a.mid --speed 60 --speed 70
2 | Option --dropped : elle ne prend pas de valeur | notes a.mid --dropped=oui
2 | Option --speed : il faut une vitesse de 1 à 1000 mm/s, reçu "0" | notes a.mid --speed 0
2 | Option --speed : il faut une vitesse de 1 à 1000 mm/s, reçu "-60" | notes a.mid --speed -60
2 | Option --speed : il faut une vitesse de 1 à 1000 mm/s, reçu "1e300" | notes a.mid --speed 1e300
2 | Option --step : il faut un pas de 0.01 à 100 mm, reçu "0" | notes a.mid --step 0
2 | Vitesse 1000 mm/s et pas 0.25 mm : 4000 pas par seconde, il en faut de 1 à 1000 | notes a.mid --speed 1000 --step 0.25
2 | Vitesse 60 mm/s et pas 100 mm : 0.6 pas par seconde, il en faut de 1 à 1000 | image a.mid --step 100
2 | Option --channels : il faut des canaux de 1 à 16 | notes a.mid --channels 1.5
2 | Option --channels : il faut des canaux de 1 à 16 | notes a.mid --channels 0,17
2 | Option --channels : il faut des canaux de 1 à 16 | notes a.mid --channels 1,,2
2 | Option --separate : il faut un nombre entier de pas de 0 à 2047, reçu "-5" | notes a.mid --separate -5
2 | Option --align : il faut un nombre entier de pas de 0 à 2047, reçu "2.5" | notes a.mid --align 2.5
2 | Option --transpose : il faut un nombre entier de -24 à +24, ou auto, reçu "25" | notes a.mid --transpose 25
2 | Option --scale : il faut 29, 32, 42 ou percussion, reçu "30" | notes a.mid --scale 30
2 | Option --extra-notes : il faut trois numéros de note MIDI de 0 à 127 | notes a.mid --extra-notes 300,0,0
2 | Option --extra-notes : il faut trois numéros de note MIDI de 0 à 127 | notes a.mid --extra-notes 60,62
2 | Option --ini : fichier introuvable | notes a.mid --ini /nonexistent
2 | Option --ini : fichier introuvable | notes a.mid --ini sous
2 | --scale 32 et --channels 1,10 se contredisent | notes a.mid --scale 32 --channels 1,10
2 | --scale 42 et --channels 10 se contredisent | notes a.mid --scale 42 --channels 10
2 | --extra-notes et --scale 29 se contredisent | notes a.mid --scale 29 --extra-notes 60,62,64
2 | gamme.ini donne la gamme de l'orgue (31 notes) : --scale 42 ne peut pas la remplacer | notes a.mid --ini gamme.ini --scale 42
2 | --extra-notes ne s'applique pas | notes a.mid --ini gamme.ini --extra-notes 60,62,64
1 | lent.ini : vitesse en mm/s de 1 à 1000 attendu, lu "0" | notes a.mid --ini lent.ini
0 | Canal 10 gardé : gamme percussion | notes a.mid --channels 1,10
0 | --scale percussion garde aussi le canal 10, avec les canaux 1 | notes a.mid --scale percussion --channels 1
0 | --extra-notes : gamme 32 notes | notes a.mid --extra-notes 60,62,64
0 | --extra-notes : gamme 32 notes | notes a.mid --extra-notes 60,62,64 --ini petite.ini
2 | petite.ini donne la gamme de l'orgue (20 notes) : --scale 32 ne peut pas la remplacer | notes a.mid --ini petite.ini --scale 32
0 | Désassemblage du fichier midi | notes a.mid --ini gamme.ini --scale percussion --channels 1
0 | Désassemblage du fichier midi | notes a.mid --ini lent.ini --speed 60
0 | Image de la carte | image a.mid --ini bom.ini
1 | note300.ini : ligne 7 : numéro de note MIDI de 0 à 127 attendu, lu "300" | notes a.mid --ini note300.ini
1 | negative.ini : ligne 7 : numéro de note MIDI de 0 à 127 attendu, lu "-1" | image a.mid --ini negative.ini
1 | n46.ini : ligne 5 : gamme de l'orgue de 1 à 45 notes attendue, lu "## 46" | program a.mid --slot B --port virtual --card carte.bin --ini n46.ini
0 | courte.ini : la gamme de l'orgue annonce 29 notes, le fichier n'en donne que 2 | notes a.mid --ini courte.ini
0 | longue.ini : la gamme de l'orgue a 2 notes ("## 2") : 1 ligne qui la suit n'est pas lue | notes a.mid --ini longue.ini
0 | Désassemblage du fichier midi | notes a.mid --transpose -5 --speed=2,5 --step 0,1
2 | FICHIER.mid et --log désignent le même fichier (a.mid) : la sortie détruirait l'entrée | notes a.mid --log a.mid
2 | --ini et --log désignent le même fichier | notes a.mid --ini solmir.ini --log ./solmir.ini
2 | Option inconnue de image : --sped | image a.mid --sped 60
2 | Option --delay : il faut un délai de 0 à 10000 mm, reçu "-1" | image a.mid --delay -1
2 | Option --demo-delay : il faut un délai de 0 à 10000 mm | image a.mid --demo --demo-delay 1e9
2 | --delay ne s'applique pas à la démo, qui prend --demo-delay | image a.mid --demo --delay 50
2 | --demo-delay ne s'applique qu'à la démo (--demo) | image a.mid --demo-delay 5
2 | --channels 10 et la démo se contredisent | image a.mid --demo --channels 10
0 | La démo est toujours en 27/29 notes, sur la gamme de base : --scale 32 ne s'applique pas | image a.mid --demo --scale 32
2 | FICHIER.mid et --log désignent le même fichier (lien.mid) | image a.mid --log lien.mid
2 | Option -o obligatoire | export a.mid
2 | Option -o : valeur manquante | export a.mid -o
2 | FICHIER.mid et -o désignent le même fichier (a.mid) : la sortie détruirait l'entrée | export a.mid -o a.mid
2 | FICHIER.mid et -o désignent le même fichier (./a.mid) | export a.mid -o ./a.mid
2 | FICHIER.mid et -o désignent le même fichier (lien.mid) | export a.mid -o lien.mid
2 | FICHIER.mid et -o désignent le même fichier (sous/../a.mid) | export a.mid -o sous/../a.mid
2 | -o et --log désignent le même fichier (b.mid) : une écriture détruirait l'autre | export a.mid -o b.mid --log b.mid
2 | Option inconnue de preview : --height | preview a.mid -o c.png --height 5
2 | Option --width : il faut une largeur de 200 à 30000 pixels, reçu "10" | preview a.mid -o c.png --width 10
2 | Option -o : il faut un fichier .png ou .svg, reçu "c.gif" | preview a.mid -o c.gif
2 | --scale 32 et --channels 10 se contredisent | preview a.mid -o c.png --scale 32 --channels 10
2 | Option --program : il faut un programme General MIDI de 0 à 127, reçu "128" | render a.mid -o c.wav --program 128
2 | Option --soundfont : fichier introuvable | render a.mid -o c.wav --soundfont absente.sf2
2 | FICHIER.mid manquant (ou --card FICHIER --slot | render -o c.wav
2 | --slot va avec --card | render a.mid -o c.wav --slot A
2 | FICHIER.mid et --card se contredisent | render a.mid --card carte.bin --slot A -o c.wav
2 | --channels ne s'applique pas avec --card | render --card carte.bin --slot A -o c.wav --channels 1
2 | --scale et --card se contredisent | render --card carte.bin --slot A -o c.wav --scale 32
2 | Option --card : fichier de carte introuvable | render --card absente.bin --slot A -o c.wav
2 | -o et --card désignent le même fichier | render --card carte.bin --slot A -o carte.bin
2 | Option -o : il faut un fichier .wav, reçu "c.mp3" | render a.mid -o c.mp3
2 | FICHIER.mid et -o désignent le même fichier | render a.mid -o a.mid
2 | Option --slot obligatoire | program a.mid --port virtual
2 | Option --port obligatoire | program a.mid --slot A
2 | Option --slot : il faut A, B ou demo, reçu "C" | program a.mid --slot C --port virtual
2 | Option --title : il faut un titre de 10 caractères au plus | program a.mid --slot A --port virtual --title "Un titre trop long"
2 | --title et --slot demo se contredisent : la démo n'a pas de titre | program a.mid --slot demo --port virtual --title Air
2 | --demo-delay ne s'applique qu'à la démo (--slot demo) | program a.mid --slot A --port virtual --demo-delay 5
2 | --delay ne s'applique pas à la démo | program a.mid --slot demo --port virtual --delay 5
2 | Option --demo : nombre de 0 à 99999 attendu | program a.mid --slot A --port virtual --demo x
2 | Option --card : les options de la carte virtuelle vont avec --port virtual | program a.mid --slot A --port 0 --card carte.bin
2 | FICHIER.mid et --card désignent le même fichier (a.mid) | program a.mid --slot A --port virtual --card a.mid
2 | --log et --card désignent le même fichier | program a.mid --slot A --port virtual --log carte.bin --card carte.bin
2 | Option --card : le fichier de la carte est en lecture seule | program a.mid --slot A --port virtual --card lecture-seule.bin --yes
2 | Option --slot : il faut A ou B, reçu "demo" | read --slot demo --port virtual --card carte.bin
2 | Argument en trop : a.mid | read a.mid --slot A --port virtual --card carte.bin
2 | -o et --card désignent le même fichier (carte.bin) : la sortie détruirait l'entrée | read --slot A --port virtual --card carte.bin -o carte.bin
2 | -o et --card désignent le même fichier (./carte.bin) | read --slot A --port virtual --card ./carte.bin -o carte.bin
0 | Morceau A : 4 enregistrements | read --slot A --port virtual --card lecture-seule.bin
2 | Option --to-slot obligatoire | copy --slot A --port virtual --card carte.bin
2 | Option --to-slot : il faut A ou B | copy --slot A --to-slot Z --port virtual --card carte.bin
2 | Option --to-card : va avec une cible virtuelle | copy --slot A --to-slot B --port virtual --card carte.bin --to-port 0 --to-card x.bin
2 | Option --to-card : le fichier de la carte est en lecture seule | copy --slot A --to-slot B --port virtual --card carte.bin --to-card lecture-seule.bin --yes
2 | Option --card : le fichier de la carte est en lecture seule | copy --slot A --to-slot B --port virtual --card lecture-seule.bin --yes
2 | Option inconnue de erase : --bogus | erase --port virtual --bogus 1
2 | Option --port obligatoire | erase --yes
2 | Option --yes : elle ne prend pas de valeur | erase --port virtual --yes=non
2 | Option --card : le fichier de la carte est en lecture seule | erase --port virtual --card lecture-seule.bin --yes
2 | Option --defect-at-step : nombre de 1 à 51 attendu | test-card --port virtual --defective --defect-at-step 0
2 | Option --card : le fichier de la carte est en lecture seule | test-card --port virtual --card lecture-seule.bin --yes
2 | Option --size-code : nombre de 0 à 9 attendu | info --port virtual --size-code 12
2 | Option --port : valeur manquante | info --port
2 | Option --empty : les options de la carte virtuelle vont avec --port virtual | info --port 0 --empty
2 | Option --card : le fichier de la carte est en lecture seule | info --port virtual --card lecture-seule.bin --empty
0 | | info --port virtual --card lecture-seule.bin
2 | Option inconnue de params : --reset | params --port virtual --reset
2 | Option --sensor : il faut all, first ou period:N (N de 1 à 256), reçu "period:300" | set-params --port virtual --sensor period:300
2 | Option --sensor : il faut all, first ou period:N (N de 1 à 256), reçu "period:" | set-params --port virtual --sensor period:
2 | Option --relays : il faut on ou off, reçu "oui" | set-params --port virtual --relays oui
2 | Option --midi-out : il faut D9 ou TX, reçu "D8" | set-params --port virtual --midi-out D8
2 | Option --order : fichier de table introuvable : absente.sor | set-params --port virtual --order 29-32:absente.sor
2 | --order et --card désignent le même fichier (carte.bin) | set-params --port virtual --card carte.bin --order 29-32:carte.bin
2 | Option --order : ce n'est pas un fichier de table (dossier ou périphérique) : . | set-params --port virtual --order 29-32:.
2 | --relays off et --midi off se contredisent | set-params --port virtual --relays off --midi off
2 | Option --read obligatoire | eeprom --port virtual --write 3
2 | Option --read : il faut une adresse de 0 à 999, reçu "abc" | eeprom --port virtual --read abc
2 | Option --read : il faut une adresse de 0 à 999, reçu "1000" | eeprom --port virtual --read 1000
2 | Option --write : il faut un octet de 0 à 255, reçu "7x" | eeprom --port virtual --read 5 --write 7x
2 | Option --set : il faut un nombre d'impulsions de 0 à 255, reçu "999" | odometer --port virtual --set 999
2 | Option --set : il faut un nombre d'impulsions de 0 à 255, reçu "-1" | odometer --port virtual --set -1
2 | Commande inconnue : programme | programme a.mid
EOF
)

n=0
while IFS='|' read -r status message args; do
  status=${status// /}
  message=${message# }
  message=${message% }
  [ -n "$status" ] || continue
  eval "set -- $args"
  "$cli" "$@" >out 2>err </dev/null
  s=$?
  n=$((n + 1))
  [ "$s" -eq "$status" ] || fail "statut $s au lieu de $status : $args ($(cat err))"
  [ -z "$message" ] || grep -qF -- "$message" err || fail "message attendu « $message » : $args ($(cat err))"
  if [ "$status" -eq 2 ]; then
    [ ! -s out ] || fail "sortie standard sur une erreur d'usage : $args"
    case $1 in
      programme) ;;
      *) grep -qF "(aide : solmir-cli $1 --help)" err || fail "pas de renvoi à l'aide : $args" ;;
    esac
  fi
done <<<"$cases"
[ "$n" -gt 0 ] || fail "table vide"

# Nothing read was changed or replaced, and no output of a refused command was written.
[ "$(cat a.mid carte.bin lecture-seule.bin | md5sum)" = "$before" ] || fail "un fichier lu a changé"
[ "$(stat -c %a lecture-seule.bin)" = 444 ] || fail "carte en lecture seule remplacée"
[ ! -e b.mid ] && [ ! -e c.png ] && [ ! -e c.wav ] && [ ! -e x.bin ] || fail "sortie écrite"

# Every command has its own help, in French, on standard output with status 0.
for c in listing notes image export preview render program read copy erase test-card info \
  params set-params eeprom odometer; do
  "$cli" "$c" --help >out 2>err || fail "$c --help"
  grep -q "^Usage : solmir-cli $c" out || fail "$c --help : usage"
  grep -q "affiche cette aide" out || fail "$c --help : en français"
  [ ! -s err ] || fail "$c --help écrit sur la sortie d'erreur"
  "$cli" help "$c" | cmp -s - out || fail "help $c"
done
echo ok
