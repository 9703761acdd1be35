#!/usr/bin/env bash
# Prints the employee report to a real CUPS queue and reads its heading back from the PDF.
#
# Installs CUPS, the PDF printer of cups-pdf and the tools that read a PDF (when missing), starts
# a CUPS scheduler of its own in a scratch folder (its socket named by CUPS_SERVER, so that no
# scheduler of the machine is touched), adds a cups-pdf queue and makes it the default, and runs
# the menu headless on the demo data twice: "PrinterDevice = cups:QUEUE" (landscape) and
# "PrinterDevice = cups: condensed" (the default queue). Each PDF must hold a sheet for every
# page of the report (the same report printed to a folder tells how many) and show the report's
# heading line whole on its first sheet. A third run names a queue that CUPS does not have: the
# printer error must show lp's reason.
#
# The text filter of CUPS (texttopdf of cups-filters 1.x, Debian 12) embeds its font without a
# map back to the characters, so pdftotext reads it as other letters; when pdftotext does not
# find the heading, the first sheet is drawn as a picture (mutool) and read with tesseract.
#
# When CUPS cannot be installed or its scheduler cannot run here, the check says so and ends
# with status 0; a report that does not reach the PDF as it should ends with status 1.
# VELMO_BUILD names the build folder (default: build).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VELMO_BUILD:-$top/build}

skip() {
    echo "cups-check: SKIPPED: $*"
    exit 0
}
fail() {
    echo "cups-check: FAILED: $*" >&2
    exit 1
}

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null && sudo -n true 2>/dev/null ||
        skip "not root and no sudo without a password: CUPS cannot be installed or run"
    sudo="sudo -n"
fi

packages=(cups cups-client printer-driver-cups-pdf poppler-utils mupdf-tools tesseract-ocr
          tesseract-ocr-eng)
missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "cups-check: installing ${missing[*]}"
    { $sudo apt-get update -q && DEBIAN_FRONTEND=noninteractive \
        $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"; } >/dev/null 2>&1 ||
        skip "apt-get could not install ${missing[*]}"
fi
[ -x "$build/bin/VELMENU" ] || fail "no build in $build (run scripts/test.sh first)"

scratch=$(mktemp -d /tmp/velmo-cups-XXXXXX)
chmod 0755 "$scratch"
queue=velmo-check-$$
# cups-pdf reads the settings of a queue from /etc/cups/cups-pdf-NAME.conf, NAME the end of its
# device URI; this one sends its PDFs to the scratch folder.
pdfSettings=/etc/cups/cups-pdf-$queue.conf
scheduler=""
cleanup() {
    if [ -n "$scheduler" ]; then
        $sudo kill "$scheduler" 2>/dev/null || true
        wait "$scheduler" 2>/dev/null || true
    fi
    $sudo rm -f "$pdfSettings"
    $sudo rm -rf "$scratch"
}
trap cleanup EXIT

mkdir -p "$scratch"/{etc/ppd,spool/tmp,state,cache,log,pdf,demo-data}
chmod 0777 "$scratch/pdf"
cat >"$scratch/etc/cups-files.conf" <<EOF
ServerRoot $scratch/etc
RequestRoot $scratch/spool
TempDir $scratch/spool/tmp
StateDir $scratch/state
CacheDir $scratch/cache
AccessLog $scratch/log/access_log
ErrorLog $scratch/log/error_log
PageLog $scratch/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
SystemGroup root
User lp
Group lp
EOF
cat >"$scratch/etc/cupsd.conf" <<EOF
LogLevel info
Listen $scratch/cups.sock
Browsing No
WebInterface No
<Location />
  Order allow,deny
  Allow localhost
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
export CUPS_SERVER=$scratch/cups.sock

# Waits for a condition, a tenth of a second at a time, for at most the given seconds.
waitFor() {
    local seconds=$1
    shift
    local tries=$((seconds * 10))
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}
schedulerRunning() { [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ]; }
# Running, or ended already: no more waiting either way.
schedulerDecided() { schedulerRunning || [ ! -d "/proc/$scheduler" ]; }

$sudo cupsd -f -c "$scratch/etc/cupsd.conf" -s "$scratch/etc/cups-files.conf" \
    >"$scratch/log/cupsd.out" 2>&1 &
scheduler=$!
if ! waitFor 30 schedulerDecided || ! schedulerRunning; then
    echo "cups-check: the scheduler said:"
    cat "$scratch/log/cupsd.out" "$scratch/log/error_log" 2>/dev/null | tail -20 || true
    skip "cupsd did not start here (tried: cupsd -f with its own configuration in $scratch)"
fi
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
$sudo lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P "$ppd" 2>/dev/null ||
    fail "lpadmin could not add the queue $queue"
$sudo lpadmin -d "$queue" || fail "lpadmin could not make $queue the default"
printf 'Out %s\nAnonDirName %s\n' "$scratch/pdf" "$scratch/pdf" | $sudo tee "$pdfSettings" >/dev/null

"$build/bin/velmo-demo" "$scratch/demo" >/dev/null
conf=$scratch/demo/velmo.conf
printf '3 Enter Enter Enter Esc\n' >"$scratch/keys"

# The employee report over every employee, printed from the menu with the installation's printer
# line replaced; the hand-over file is made afresh for each run.
printReport() {
    sed -i "s|^PrinterDevice = .*|PrinterDevice = $1|" "$conf"
    rm -f "$scratch/demo/HANDOVER."*
    VELMO_TERMINAL=headless VELMO_KEYS=$scratch/keys "$build/bin/VELMENU" "$conf" >/dev/null ||
        fail "the menu and the report did not run with PrinterDevice = $1"
}

# The same report to a folder: each page ends with the installation's form feed.
mkdir -p "$scratch/folder"
printReport "$scratch/folder/"
reportPages=$(tr -cd '\f' <"$(ls "$scratch/folder/"job-*.prn)" | wc -c)

queueEmpty() { [ -z "$(lpstat -o "$queue" 2>/dev/null)" ]; }
onePdf() { [ "$(ls "$scratch/pdf" | wc -l)" -eq 1 ]; }

# The heading line of the report's first page, from the text of the PDF or its picture.
readHeading() {
    local pdf=$1 rotation=$2
    pdftotext -layout -f 1 -l 1 "$pdf" - 2>/dev/null | grep "EMPLOYEE TIME HISTORY REPORT" && return
    mutool draw -q -R "$rotation" -r 200 -o "$scratch/sheet.png" "$pdf" 1 2>/dev/null
    tesseract "$scratch/sheet.png" - --psm 6 2>/dev/null | grep "EMPLOYEE TIME HISTORY REPORT"
}

check() {
    local device=$1 rotation=$2
    rm -f "$scratch/pdf/"*
    printReport "$device"
    waitFor 120 onePdf || fail "no PDF from $device in 120 s: $(tail -5 "$scratch/log/error_log")"
    waitFor 120 queueEmpty || fail "the job of $device did not finish in 120 s"
    local pdf
    pdf=$(ls "$scratch/pdf/"*.pdf)
    local sheets
    sheets=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
    [ "$sheets" -eq "$reportPages" ] ||
        fail "$device: $sheets sheets for a report of $reportPages pages"
    local heading
    heading=$(readHeading "$pdf" "$rotation") ||
        fail "$device: the report's heading is not on the first sheet"
    # The date, the title and the page number on one line: the line was not broken.
    echo "$heading" | grep -q "Page" || fail "$device: the heading line is broken: $heading"
    echo "cups-check: $device: $sheets sheets, heading \"$(echo "$heading" | tr -s ' ')\""
}

check "cups:$queue" 90
check "cups: condensed" 0

# A queue that CUPS does not have: the printer error, with lp's reason above it.
sed -i "s|^PrinterDevice = .*|PrinterDevice = cups:no-such-queue|" "$conf"
rm -f "$scratch/demo/HANDOVER."*
printf '3 Enter Enter Enter snap FAILED Esc Esc\n' >"$scratch/keys"
VELMO_TERMINAL=headless VELMO_KEYS=$scratch/keys VELMO_SNAPSHOTS=$scratch/screens \
    "$build/bin/VELMENU" "$conf" >/dev/null 2>&1 || true
grep -q "LPT1: cups:no-such-queue: lp: " "$scratch/screens" ||
    fail "no printer error for a queue that CUPS does not have: $(cat "$scratch/screens")"
echo "cups-check: cups:no-such-queue: $(grep -o "LPT1: cups:no-such-queue: lp: .*[^ ]" \
    "$scratch/screens" | head -1)"
echo "cups-check: passed (CUPS $(dpkg-query -W -f '${Version}' cups))"
