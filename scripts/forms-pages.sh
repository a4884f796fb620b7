#!/usr/bin/env bash
# The people-and-forms example as a site would serve it: runs
# examples/people_and_forms.jsonl through `mervox host` on a fresh demo
# database, then writes the person's form (with the telephone block of their
# mobile), the company form and the details-still-missing form as HTML pages.
#
#   scripts/forms-pages.sh BUILD_DIR     (BUILD_DIR holds the built `mervox`)
set -euo pipefail
source "$(dirname "$0")/example-host.sh" forms-pages people_and_forms.jsonl "${1:-build}"

# The check of the genuine post passes and the one of the tampered post fails.
answer_to_file user-post-check '$.result.value' "$scratch/check.txt"
answer_to_file user-tampered-check '$.result.value' "$scratch/tampered.txt"
[[ $(cat "$scratch/check.txt") == 1 && $(cat "$scratch/tampered.txt") == 0 ]] ||
  { echo "forms-pages: IsValid passed the tampered post or refused the genuine one" >&2; exit 1; }

# page FILE TITLE INTRO ID... [-- ID...]: the page around the rows of the
# given answers; answers after "--" (whole tables of their own) follow the table.
page() {
  local file=$1 title=$2 intro=$3
  shift 3
  {
    cat <<HTML
<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>$title</title>
<style>
  body { font-family: Arial, Helvetica, sans-serif; margin: 2em; color: #222; }
  h1 { font-size: 1.4em; margin-bottom: 0.2em; }
  p.Intro { margin-top: 0; color: #555; }
  td.Text { font-size: 0.95em; padding: 4px 6px; }
  .AnswerText, .AnswerYesNo, .AnswerDateTime, .AnswerMoney { font-size: 1em; }
  .Save { font-size: 1em; margin: 4px 0; }
</style>
</head>
<body>
<h1>$title</h1>
<p class="Intro">$intro</p>
<form method="post" action="#">
<table class="Form" border=0 cellpadding=0 cellspacing=0>
HTML
    local closed=0
    for id in "$@"; do
      if [[ $id == -- ]]; then
        printf '</table>\r\n'
        closed=1
        continue
      fi
      answer_to_file "$id" '$.result.value' "$scratch/rows.html"
      cat "$scratch/rows.html"
    done
    [[ $closed == 1 ]] || printf '</table>\r\n'
    printf '<p><input class="Save" type="submit" value="Save"></p>\r\n'
    printf '</form>\r\n</body>\r\n</html>\r\n'
  } >"$file"
}

page site/forms/user_form.html "Your details" "Fields marked * must be filled in." \
  user-form -- user-telephone-block user-guid-field
page site/forms/company_form.html "Your organisation" "Fields marked * must be filled in." \
  company-form
page site/forms/details_form.html "A few details are missing" \
  "Please tell us what we do not know yet." details-form

echo "== People and forms on the demo database"
echo "database:     $out/demo.db"
echo "host script:  $script"
echo "answers:      $out/answers.jsonl"
echo "pages:        $out/site/forms/{user_form,company_form,details_form}.html"
echo
echo "-- added: organisation, person and contact 5901, numbers 5904-5906"
sqlite3 -batch -line demo.db \
  "SELECT i.individual_ref, i.title, i.forenames, i.initials, i.surname, i.known_as,
          i.salutation, i.label_name, i.gender, c.job_title, c.main_contact, o.company_name
     FROM individual i JOIN contact c ON c.individual_ref = i.individual_ref
     JOIN organisation o ON o.organisation_ref = c.organisation_ref
    WHERE i.individual_ref = 5901;"
echo
echo "-- the person's form posted back: IsValid $(grep -F '"id":"user-post-check"' answers.jsonl |
  grep -o '"value":[a-z]*' | head -1 | cut -d: -f2); with the locked surname changed:" \
  "$(grep -F '"id":"user-tampered-check"' answers.jsonl | grep -o '"value":[a-z]*' | head -1 |
    cut -d: -f2)"
