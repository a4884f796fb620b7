#!/usr/bin/env bash
# The main job: an address form round trip on the embedded demo database, run
# through `mervox host` with examples/address_round_trip.jsonl. It builds the
# form of a demo person, commits the registration, posts the form back with a
# changed address, checks and saves it, then sends a tampered post that the
# check refuses. Shows the saved row and writes the form as an HTML page.
#
#   scripts/main-job.sh BUILD_DIR     (BUILD_DIR holds the built `mervox`)
set -euo pipefail
source "$(dirname "$0")/example-host.sh" main-job address_round_trip.jsonl "${1:-build}"

[[ $(answer_text post-check '$.result.value') == 1 ]] ||
  { echo "main-job: the genuine post did not pass IsValid" >&2; exit 1; }
[[ $(answer_text tampered-check '$.result.value') == 0 ]] ||
  { echo "main-job: the tampered post passed IsValid" >&2; exit 1; }
[[ $(answer_text other-row-before '$.result.value') == $(answer_text other-row-after '$.result.value') ]] ||
  { echo "main-job: the tampered post changed a row" >&2; exit 1; }

# The page a site would serve around the builder's rows.
page="$out/site/forms/address_form.html"
answer_to_file form '$.result.value' "$scratch/rows.html"
answer_to_file form-guid-field '$.result.value' "$scratch/guid.html"
{
  cat <<'HTML'
<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Your address</title>
<style>
  body { font-family: Arial, Helvetica, sans-serif; margin: 2em; color: #222; }
  h1 { font-size: 1.4em; margin-bottom: 0.2em; }
  p.Intro { margin-top: 0; color: #555; }
  table.Form { border-collapse: collapse; }
  td.Text { font-size: 0.95em; padding: 4px 6px; }
  .AnswerText { font-size: 1em; }
  .AnswerMoney { font-size: 1em; width: 8em; }
  .AnswerButton, .Save { font-size: 1em; margin: 4px 0; }
</style>
</head>
<body>
<h1>Your address</h1>
<p class="Intro">Fields marked * must be filled in.</p>
<form name="frmAddress" id="frmAddress" method="post" action="#">
<table class="Form" border=0 cellpadding=0 cellspacing=0>
HTML
  cat "$scratch/rows.html"
  printf '</table>\r\n'
  cat "$scratch/guid.html"
  printf '\r\n<p><input class="Save" type="submit" value="Save address"></p>\r\n</form>\r\n</body>\r\n</html>\r\n'
} >"$page"

echo "== Address form round trip on the demo database"
echo "database:     $out/demo.db"
echo "host script:  $script"
echo "answers:      $out/answers.jsonl"
echo "form page:    $page"
echo
echo "-- genuine post: IsValid True, AmmendLocation returned $(answer_text save '$.result.value')"
echo "saved row (individual_loc 77 and its location):"
sqlite3 -batch -line demo.db \
  "SELECT ll.ind_loc_ref, ll.individual_ref, l.location_ref, l.display_name, l.address1,
          l.address2, l.address3, l.town, l.county, l.postcode, l.country, l.country_ref,
          ll.type, ll.main_location, ll.valid_to, ll.comments
     FROM individual_loc ll JOIN location l ON l.location_ref = ll.location_ref
    WHERE ll.ind_loc_ref = 77;"
echo
echo "-- tampered post (LocRef 77 -> 78, SysRef 12 -> 15): IsValid False," \
  "reason \"$(answer_text tampered-check '$.byref[0].value.value')\"; nothing saved"
echo "individual_loc 78 before: $(answer_text other-row-before '$.result.value')"
echo "individual_loc 78 after:  $(answer_text other-row-after '$.result.value')"
