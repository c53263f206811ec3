#!/usr/bin/env bash
# Pages that `vexa --write` makes, as a browser engine reads them: headless
# Chromium loads each and dumps its document, which must hold one table, a row
# for each question asked for, three cells in each, and the page's text decoded
# in the encoding that the page names; and a page of folded answers, each
# hidden until a click on its label opens it. Exits 77 (skipped) without Chromium.
#
#   browser_test.sh VEXA SAMPLES_DIR
set -euo pipefail
vexa=$1 samples=$2

if ! command -v chromium >/dev/null; then
  echo "skipped: the browser test needs Chromium (Debian package chromium)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

flags=(--headless --disable-gpu --no-first-run --disable-background-networking --disable-component-update
  --disable-sync)
if [ "$(id -u)" -eq 0 ]; then flags+=(--no-sandbox); fi

# write_page HOME COUNT QUESTIONS ANSWERS [OPTION]...: page.htm of the inputs,
# written by a copy of vexa in the folder HOME of its own.
write_page() {
  local home=$1 count=$2 questions=$3 answers=$4
  shift 4
  mkdir -p "$home/dat"
  cp "$vexa" "$home/vexa"
  cp "$questions" "$home/q.txt"
  cp "$answers" "$home/a.txt"
  (cd "$home" && ./vexa --write --count "$count" --question q.txt --answer a.txt --output page "$@" >/dev/null)
}

# page_in_chromium NAME COUNT QUESTIONS ANSWERS CHARSET TEXT: writes the page
# with a copy of vexa in a folder of its own and checks what Chromium makes of it.
page_in_chromium() {
  local name=$1 count=$2 questions=$3 answers=$4 charset=$5 text=$6
  local home=$work/$name
  write_page "$home" "$count" "$questions" "$answers"
  # The encoding the page was decoded in is no part of the document: a script
  # after the page writes it there.
  cp "$home/page.htm" "$home/probe.htm"
  printf '<script>document.body.dataset.charset = document.characterSet</script>' >>"$home/probe.htm"
  timeout 60 chromium "${flags[@]}" --user-data-dir="$home/profile" --dump-dom "file://$home/probe.htm" \
    >"$home/dom.html" 2>"$home/chromium.log"
  python3 - "$home/dom.html" "$count" "$charset" "$text" <<'PY' || { echo "$name: the page reads wrong"; exit 1; }
import sys
from html.parser import HTMLParser

dom_file, count, charset, text = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]

class Document(HTMLParser):
    def __init__(self):
        super().__init__()
        self.tables, self.cells, self.charset = 0, [], None

    def handle_starttag(self, tag, attrs):
        if tag == "table":
            self.tables += 1
        elif tag == "tr":
            self.cells.append(0)
        elif tag == "td":
            self.cells[-1] += 1
        elif tag == "body":
            self.charset = dict(attrs).get("data-charset")

dom = open(dom_file, encoding="utf-8").read()
doc = Document()
doc.feed(dom)
print(f"{doc.tables} table, {len(doc.cells)} rows, cells {doc.cells}, decoded as {doc.charset}")
problems = [what for what, wrong in [
    ("one table", doc.tables != 1),
    (f"{count} rows", len(doc.cells) != count),
    ("three cells a row", any(n != 3 for n in doc.cells)),
    (f"decoded as {charset}", doc.charset != charset),
    (f"the text {text}", text not in dom),
] if wrong]
for what in problems:
    print("expected", what)
sys.exit(1 if problems else 0)
PY
}

page_in_chromium sample 3 "$samples/questions.txt" "$samples/answers.txt" Shift_JIS "好きな季節はいつですか。"

# With little but ASCII in it a page that names no encoding is taken for windows-1252.
printf '1. What season do you like?\n2. When do you get up?\n3. \xb1\xb2\xb3\n' >"$work/ascii-q.txt"
printf '1. Autumn.\n2. At six.\n3. Yes.\n' >"$work/ascii-a.txt"
page_in_chromium ascii 3 "$work/ascii-q.txt" "$work/ascii-a.txt" Shift_JIS "ｱｲｳ"

iconv -f CP932 -t UTF-8 "$samples/questions.txt" >"$work/utf8-q.txt"
iconv -f CP932 -t UTF-8 "$samples/answers.txt" >"$work/utf8-a.txt"
page_in_chromium utf8 3 "$work/utf8-q.txt" "$work/utf8-a.txt" UTF-8 "「坊っちゃん」です。"

# The folded answers: the first one's text is not drawn until a click on its
# label, then it is; the label is the one given. A script after the page
# clicks and writes what it saw into the document.
home=$work/folded
write_page "$home" 3 "$samples/questions.txt" "$samples/answers.txt" --style html5 --answers folded --summary 開く
cp "$home/page.htm" "$home/probe.htm"
cat >>"$home/probe.htm" <<'HTML'
<script>
const first = document.querySelector("tbody details");
const label = first.querySelector("summary");
const before = [document.querySelectorAll("tbody details:not([open])").length, first.innerText.includes("紅葉")];
label.click();
document.body.dataset.folded = [...before, label.textContent, first.open, first.innerText.includes("紅葉")].join(" ");
</script>
HTML
timeout 60 chromium "${flags[@]}" --user-data-dir="$home/profile" --dump-dom "file://$home/probe.htm" \
  >"$home/dom.html" 2>"$home/chromium.log"
seen=$(grep -o 'data-folded="[^"]*"' "$home/dom.html" || true)
echo "folded: $seen"
if [ "$seen" != 'data-folded="3 false 開く true true"' ]; then
  echo "folded: expected 3 closed answers, the first hidden, opened by a click on 開く"
  exit 1
fi
