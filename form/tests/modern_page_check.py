#!/usr/bin/env python3
"""The modern page of a table of form choices, as browsers and the HTML checker see it.

  modern_page_check.py browsers PAGE_OF_FORM SAMPLES
      Writes the page of each choice, loads them all in headless Chromium and
      in Firefox ESR (each page in a frame of one runner page, served from the
      loopback address, which posts every computed style back to it), and
      shows that each browser draws what the choice means and both draw it
      the same.
  modern_page_check.py checker PAGE_OF_FORM SAMPLES VNU_JAR
      Writes the same pages and the sample's, and has the Nu Html Checker
      find no error in any of them.

Exits 77 (skipped) when a browser, Java or the checker is missing.
"""
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading

FRAMES = ["BORDER", "VOID", "ABOVE", "BELOW", "LHS", "RHS", "HSIDES", "VSIDES"]
RULES = ["ALL", "ROWS", "COLS", "NONE", "GROUPS"]
ALIGNS = ["LEFT", "CENTER", "RIGHT", "JUSTIFY", "CHAR"]
VALIGNS = ["MIDDLE", "TOP", "BOTTOM", "BASELINE"]
SIDES = ["Top", "Right", "Bottom", "Left"]

# The sides each frame and each rules value draw: top, right, bottom, left.
FRAME_SIDES = {"BORDER": "1111", "VOID": "0000", "ABOVE": "1000", "BELOW": "0010", "LHS": "0001", "RHS": "0100",
               "HSIDES": "1010", "VSIDES": "0101"}
RULES_SIDES = {"ALL": "1111", "ROWS": "1010", "COLS": "0101", "NONE": "0000", "GROUPS": "0000"}

GREY = "rgb(128, 128, 128)"


def rgb(hex_colour):
    return "rgb(%d, %d, %d)" % tuple(int(hex_colour[i:i + 2], 16) for i in (0, 2, 4))


def lines(sides, width, style, colours):
    """What a box's four sides should show: each side's style, width and colour."""
    want = {}
    for side, drawn, colour in zip(SIDES, sides, colours):
        want["border%sStyle" % side] = style if drawn == "1" else "none"
        want["border%sWidth" % side] = width if drawn == "1" else "0px"
        if drawn == "1":
            want["border%sColor" % side] = colour
    return want


def cases():
    """Each case: its name, the form's values, and what the elements should show."""
    out = []

    def case(name, values, **want):
        out.append((name, values, want))

    grey4 = [GREY] * 4
    case("no border", {}, table=lines("0000", "0px", "none", grey4), td=lines("0000", "0px", "none", grey4))
    case("border 0, lines chosen", {"m_strBorder": "0", "m_cbFrame": "2", "m_cbRules": "1",
                                    "m_strBorderColor": "FF0000"},
         table=lines("0000", "0px", "none", grey4), td=lines("0000", "0px", "none", grey4))
    for n in ("1", "5"):
        case("border " + n, {"m_strBorder": n}, table=lines("1111", n + "px", "outset", grey4),
             td=lines("1111", "1px", "inset", grey4), th=lines("1111", "1px", "inset", grey4))
    for i, frame in enumerate(FRAMES):
        case("frame " + frame, {"m_strBorder": "2", "m_cbFrame": str(i)},
             table=lines(FRAME_SIDES[frame], "2px", "outset", grey4), td=lines("1111", "1px", "inset", grey4))
    for i, rules in enumerate(RULES):
        case("rules " + rules, {"m_strBorder": "2", "m_cbRules": str(i)},
             table=lines("1111", "2px", "outset", grey4), td=lines(RULES_SIDES[rules], "1px", "inset", grey4))
    case("rules GROUPS with column groups", {"m_strBorder": "2", "m_cbRules": "4", "m_pchkColgroupUse": "1"},
         td=lines("0101", "1px", "inset", grey4),
         head={"borderBottomStyle": "inset", "borderBottomWidth": "1px", "borderBottomColor": GREY})
    red, light, dark = "FF0000", "FFCC00", "000080"
    case("bgcolor", {"m_strBgColor": "FFFFE0"}, table={"backgroundColor": rgb("FFFFE0")})
    case("bordercolor", {"m_strBorder": "2", "m_strBorderColor": red},
         table=lines("1111", "2px", "solid", [rgb(red)] * 4), td=lines("1111", "1px", "solid", [rgb(red)] * 4))
    case("bordercolorlight alone", {"m_strBorder": "2", "m_strBorderColorLight": light},
         table=lines("1111", "2px", "solid", [rgb(light), GREY, GREY, rgb(light)]),
         td=lines("1111", "1px", "solid", [GREY, rgb(light), rgb(light), GREY]))
    case("bordercolordark alone", {"m_strBorder": "2", "m_strBorderColorDark": dark},
         table=lines("1111", "2px", "solid", [rgb("FFFFFF"), rgb(dark), rgb(dark), rgb("FFFFFF")]),
         td=lines("1111", "1px", "solid", [rgb(dark), rgb("FFFFFF"), rgb("FFFFFF"), rgb(dark)]))
    case("bordercolorlight and dark", {"m_strBorder": "2", "m_strBorderColorLight": light,
                                       "m_strBorderColorDark": dark},
         table=lines("1111", "2px", "solid", [rgb(light), rgb(dark), rgb(dark), rgb(light)]),
         td=lines("1111", "1px", "solid", [rgb(dark), rgb(light), rgb(light), rgb(dark)]))
    case("stripe colour", {"m_strStripeColor": "E0E0FF"}, row2={"backgroundColor": rgb("E0E0FF")},
         row1={"backgroundColor": "rgba(0, 0, 0, 0)"})
    case("cellspacing", {"m_strBorder": "1", "m_strCellSpacing": "6"},
         table={"borderSpacing": "6px", "borderCollapse": "separate"})
    case("cellspacing with rules", {"m_strBorder": "1", "m_strCellSpacing": "6", "m_cbRules": "1"},
         table={"borderSpacing": "6px", "borderCollapse": "separate"}, td=lines("1010", "1px", "inset", grey4))
    case("cellpadding", {"m_strCellPadding": "5"}, td={"paddingTop": "5px", "paddingLeft": "5px"},
         th={"paddingTop": "5px"})
    case("width in %", {"m_strWidth": "50", "m_pchkPercent": "1"}, table={"width": "392px"})
    case("width in px", {"m_strWidth": "500", "m_pchkPercent": "0", "m_pchkPixel": "1"}, table={"width": "500px"})
    case("font", {"m_strFontSize": "15", "m_cbFontFamily": "4"},
         table={"fontSize": "20px", "fontFamily": '"Times New Roman"'})
    for mode, colgroup in (("TD", "0"), ("COLGROUP", "1")):
        for i, align in enumerate(ALIGNS):
            expected = {"LEFT": "start", "CENTER": "center", "RIGHT": "right", "JUSTIFY": "justify", "CHAR": "start"}
            case("align %s, %s mode" % (align, mode), {"m_cbAlign2": str(i), "m_pchkColgroupUse": colgroup},
                 td={"textAlign": expected[align]})
        for i, valign in enumerate(VALIGNS):
            case("valign %s, %s mode" % (valign, mode), {"m_cbVAlign3": str(i), "m_pchkColgroupUse": colgroup},
                 td3={"verticalAlign": valign.lower()})
        # A cell's width is that of its content, as the width of a TD was; a
        # column group's that of the column, its cells' borders and padding in it.
        width = {"td": {"width": "300px"}} if colgroup == "0" else {"tdBox": {"width": 300.0}}
        case("column width, %s mode" % mode, {"m_strColWidth2": "300", "m_pchkColgroupUse": colgroup}, **width)
    case("nowrap with a width", {"m_strColWidth1": "30", "m_pchkHeaderRow": "0"}, th={"whiteSpace": "nowrap", "width": "30px"})
    case("header row and caption", {"m_strCaption": "表題", "m_strHeaderLabel2": "問い"},
         head={"textAlign": "center"}, caption={"captionSide": "top"})
    return out


# What the runner takes of each element: these computed properties and its
# box. Those that draw the choices are to be the same in both browsers; the
# font and the widths only where a case chooses them, as a page that chooses
# no font has each browser's own, and the boxes of text follow its metrics.
DRAWN = (["border%s%s" % (side, what) for side in SIDES for what in ("Style", "Width", "Color")] +
         ["borderSpacing", "borderCollapse", "paddingTop", "paddingLeft", "backgroundColor", "textAlign",
          "verticalAlign", "whiteSpace", "captionSide"])
PROPERTIES = DRAWN + ["width", "fontSize", "fontFamily"]

RUNNER = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>runner</title></head><body>
<iframe id="frame" style="width:800px;height:600px;border:0"></iframe>
<script>
const pages = %s, properties = %s;
const elements = {
  table: d => d.querySelector("table"), td: d => d.querySelector("tbody td"),
  td3: d => d.querySelector("tbody tr > :nth-child(3)"), th: d => d.querySelector("tbody th"),
  head: d => d.querySelector("thead th:nth-child(2)"), caption: d => d.querySelector("caption"),
  row1: d => d.querySelector("tbody tr:nth-child(1)"), row2: d => d.querySelector("tbody tr:nth-child(2)"),
};
const results = {};
const frame = document.getElementById("frame");
let next = 0;
function load() {
  if (next === pages.length) {
    fetch("/report", {method: "POST", body: JSON.stringify(results)});
    return;
  }
  frame.src = pages[next] + ".htm";
}
frame.onload = () => {
  const d = frame.contentDocument, page = {};
  for (const [name, find] of Object.entries(elements)) {
    const element = find(d);
    if (!element) continue;
    const style = frame.contentWindow.getComputedStyle(element), taken = {};
    for (const p of properties) taken[p] = style[p];
    page[name] = taken;
    page[name + "Box"] = {width: Math.round(element.getBoundingClientRect().width)};
  }
  results[pages[next++]] = page;
  load();
};
load();
</script></body></html>
"""


def write_pages(page_of_form, samples, folder):
    """Writes the page of each case into the folder; returns the cases by page name."""
    questions = os.path.join(folder, "q.txt")
    answers = os.path.join(folder, "a.txt")
    shutil.copy(os.path.join(samples, "questions.txt"), questions)
    shutil.copy(os.path.join(samples, "answers.txt"), answers)
    pages = {}
    for n, (name, values, want) in enumerate(cases()):
        page = "case%02d" % n
        values = dict({"m_strCount": "3", "m_cbPageStyle": "1"}, **values)
        args = [page_of_form, os.path.join(folder, page + ".htm"), questions, answers]
        subprocess.run(args + ["%s=%s" % item for item in values.items()], check=True)
        pages[page] = (name, want)
    return pages


class Reports(http.server.SimpleHTTPRequestHandler):
    def do_POST(self):
        self.server.report = json.loads(self.rfile.read(int(self.headers["Content-Length"])))
        self.send_response(204)
        self.end_headers()
        self.server.arrived.set()

    def log_message(self, *args):
        pass


def computed_styles(command, folder, pages):
    """Has the browser load every page; returns what it computed, by page."""
    with open(os.path.join(folder, "runner.htm"), "w", encoding="utf-8") as runner:
        runner.write(RUNNER % (json.dumps(sorted(pages)), json.dumps(PROPERTIES)))
    handler = lambda *args: Reports(*args, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.arrived = threading.Event()
    server.report = None
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = "http://127.0.0.1:%d/runner.htm" % server.server_address[1]
    browser = subprocess.Popen(command + [url], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        server.arrived.wait(120)
    finally:
        browser.terminate()
        try:
            browser.wait(20)
        except subprocess.TimeoutExpired:
            browser.kill()
            browser.wait()
        server.shutdown()
    if server.report is None:
        sys.exit("%s: no report from the runner page" % command[0])
    return server.report


def close(got, expected):
    if isinstance(expected, float):
        return abs(float(got) - expected) <= 1.0
    if expected.endswith("px") and got.endswith("px") and expected[:-2].replace(".", "").isdigit():
        # a length of the box model or of the spacing, rounded as browsers round them
        return abs(float(got.split()[0][:-2]) - float(expected[:-2])) <= 0.5
    return got == expected


def browsers(page_of_form, samples):
    chromium = shutil.which("chromium")
    firefox = shutil.which("firefox-esr") or shutil.which("firefox")
    if not chromium or not firefox:
        print("skipped: the test needs Chromium and Firefox ESR (Debian packages chromium, firefox-esr)")
        return 77
    folder = tempfile.mkdtemp()
    try:
        pages = write_pages(page_of_form, samples, folder)
        chromium_flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                          "--disable-component-update", "--disable-sync", "--user-data-dir=" + folder + "/chromium"]
        if os.getuid() == 0:
            chromium_flags.append("--no-sandbox")
        os.mkdir(folder + "/firefox")
        seen = {
            "Chromium": computed_styles([chromium] + chromium_flags, folder, pages),
            "Firefox": computed_styles([firefox, "--headless", "--no-remote", "--profile", folder + "/firefox"],
                                       folder, pages),
        }
        problems = []
        for page, (name, want) in sorted(pages.items()):
            for who, report in seen.items():
                for element, properties in want.items():
                    for prop, expected in properties.items():
                        got = report[page].get(element, {}).get(prop)
                        if got is None or not close(got, expected):
                            problems.append("%s, %s: %s %s is %r, not %r" % (name, who, element, prop, got,
                                                                            expected))
            chromium_seen, firefox_seen = seen["Chromium"][page], seen["Firefox"][page]
            for element in sorted(set(chromium_seen) | set(firefox_seen)):
                if element.endswith("Box"):
                    continue
                # A row draws its background; its lines are its cells'.
                for prop in ["backgroundColor"] if element.startswith("row") else DRAWN:
                    a = chromium_seen.get(element, {}).get(prop)
                    b = firefox_seen.get(element, {}).get(prop)
                    if a != b and not (a and b and close(a, b)):
                        problems.append("%s: the browsers differ on %s %s: %r and %r" % (name, element, prop, a, b))
        for problem in problems:
            print(problem)
        print("%d pages, %d problems" % (len(pages), len(problems)))
        return 1 if problems else 0
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def checker(page_of_form, samples, vnu_jar):
    if not shutil.which("java") or not os.path.isfile(vnu_jar):
        print("skipped: the check needs Java and vnu.jar (scripts/setup.sh installs both)")
        return 77
    folder = tempfile.mkdtemp()
    try:
        pages = write_pages(page_of_form, samples, folder)
        subprocess.run([page_of_form, folder + "/sample.htm", folder + "/q.txt", folder + "/a.txt", "m_strCount=3",
                        "m_cbPageStyle=1"], check=True)
        files = [os.path.join(folder, page + ".htm") for page in sorted(pages)] + [folder + "/sample.htm"]
        checked = subprocess.run(["java", "-jar", vnu_jar, "--errors-only"] + files)
        print("%d pages checked" % len(files))
        return checked.returncode
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    mode = sys.argv[1]
    sys.exit(browsers(*sys.argv[2:4]) if mode == "browsers" else checker(*sys.argv[2:5]))
